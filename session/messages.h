#pragma once

// The texts the Start and Save commands show, as UTF-8: the errors they raise, the questions
// they ask and the caption during a walk and after it. Each text is written here and nowhere else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tresvane::session {

// The error that ends a walk when the output view cannot take another line.
inline constexpr std::string_view kViewFullMessage = "RichEdit line insertion error";

// The error of a Save whose writing or replacing failed: the words of the old control, the
// file's path in double quotes and, when there is one, the system's reason after a colon.
std::string SaveStreamFailedMessage(std::string_view path, std::string_view reason);

// The question Save asks before it replaces the existing file at `path`.
std::string ReplaceQuestion(std::string_view path);

// The question Save asks before it writes text holding `count` characters the code page lacks,
// each of which becomes "?", the first of them `first` (UTF-16, one character).
std::string LossySaveQuestion(std::size_t count, std::u16string_view first);

// The question Start and closing the window ask while the view holds edits not yet saved, and
// its answers: save them first, go on without saving them, or do nothing.
inline constexpr std::string_view kUnsavedEditsQuestion = "输出已被修改。是否保存？";
inline constexpr std::string_view kSaveEditsAnswer = "保存(&S)";
inline constexpr std::string_view kDiscardEditsAnswer = "不保存(&N)";
inline constexpr std::string_view kKeepEditsAnswer = "取消";

// The user's answer to that question.
enum class UnsavedEditsAnswer { Save, Discard, Cancel };

// Whether the command that asked may go on after `answer`: after Save only when `save` wrote the
// edits, after Discard always, after Cancel never.
template<typename SaveEdits> bool MayGoOnAfter(UnsavedEditsAnswer answer, SaveEdits &&save)
{
    switch (answer) {
    case UnsavedEditsAnswer::Save:
        return save();
    case UnsavedEditsAnswer::Discard:
        return true;
    case UnsavedEditsAnswer::Cancel:
        break;
    }
    return false;
}

// The window's caption `caption` during a walk that has listed `lines` lines so far, the count
// with a comma between each group of three digits.
std::string ProgressCaption(std::string_view caption, std::uint64_t lines);

// The window's caption `caption` after a walk that ran to its end with `lines` lines, and after
// one that Stop ended with `lines` lines so far, the counts grouped as ProgressCaption groups
// them; shown until the next Start or edit.
std::string CompletedCaption(std::string_view caption, std::uint64_t lines);
std::string StoppedCaption(std::string_view caption, std::uint64_t lines);

} // namespace tresvane::session
