// The texts of both windows that are made from parts: tips, questions, errors, the caption.

#include "session/messages.h"

#include "session/save_text.h"

#include <cstdio>

namespace tresvane::session {
namespace {

// The code point of the first character of `text` (U+FFFD for a lone surrogate).
char32_t FirstCodePoint(std::u16string_view text)
{
    if (text.empty())
        return 0;
    const char16_t unit = text[0];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && text.size() > 1 && text[1] >= 0xDC00
        && text[1] <= 0xDFFF)
        return 0x10000 + ((char32_t {unit} - 0xD800) << 10) + (char32_t {text[1]} - 0xDC00);
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return U'\uFFFD';
    return unit;
}

// The part of a question that names a character the code page lacks: "第一个是“X”（U+XXXX）。"
std::string FirstLackingPart(std::u16string_view first)
{
    char codePoint[16];
    std::snprintf(codePoint, sizeof codePoint, "%04X",
                  static_cast<unsigned>(FirstCodePoint(first)));
    return "第一个是“" + Utf8FromUtf16(first) + "”（U+" + codePoint + "）。";
}

// `lines` with a comma between each group of three digits.
std::string GroupedCount(std::uint64_t lines)
{
    std::string digits = std::to_string(lines);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// The caption with its progress part after it.
std::string WithProgressPart(std::string_view caption, std::string_view part)
{
    std::string text(caption);
    text += " - ";
    text += part;
    return text;
}

} // namespace

std::string ShortcutTip(std::string_view what, const std::vector<std::string> &keys)
{
    std::string tip(what);
    tip += " (";
    bool first = true;
    for (const std::string &key : keys) {
        if (!first)
            tip += "，";
        first = false;
        tip += key;
    }
    tip += ')';
    return tip;
}

std::string MarkTip(std::string_view what, std::string_view text)
{
    std::string tip(what);
    tip += "：“";
    tip += text;
    tip += "”";
    return tip;
}

std::string SaveStreamFailedMessage(std::string_view path, std::string_view reason)
{
    std::string message = "Failed to Save Stream. \"";
    message += path;
    message += '"';
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    return message;
}

std::string ReplaceQuestion(std::string_view path)
{
    std::string question = "“";
    question += path;
    question += "”已存在。\n要替换它吗？";
    return question;
}

std::string LossyPasteQuestion(std::size_t count, std::u16string_view first)
{
    return "粘贴的文本中有 " + std::to_string(count)
           + " 个字符无法以 GBK 编码表示，粘贴后每个都将成为“?”。" + FirstLackingPart(first)
           + "\n仍要粘贴吗？";
}

std::string ProgressCaption(std::string_view caption, std::uint64_t lines)
{
    return WithProgressPart(caption, "已列出 " + GroupedCount(lines) + " 行");
}

std::string CompletedCaption(std::string_view caption, std::uint64_t lines)
{
    return WithProgressPart(caption, "共 " + GroupedCount(lines) + " 行");
}

std::string StoppedCaption(std::string_view caption, std::uint64_t lines)
{
    return WithProgressPart(caption, "已停止，" + GroupedCount(lines) + " 行");
}

} // namespace tresvane::session
