// The error report's caption and message rules, for both windows.

#include "session/error_report.h"

#include "platform/io_error.h"
#include "platform/text_case.h"

#include <algorithm>

namespace tresvane::session {
namespace {

#ifdef _WIN32
constexpr std::string_view kFolderEnds = "\\/:";
#else
constexpr std::string_view kFolderEnds = "/";
#endif

// The length of the UTF-8 character that `lead` begins (1 for a byte that begins none).
std::size_t CharacterLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string ProgramTitle(std::string_view programFilePath)
{
    std::string_view name = programFilePath;
    if (const std::size_t end = name.find_last_of(kFolderEnds); end != std::string_view::npos)
        name.remove_prefix(end + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};
    const std::size_t first
            = std::min(name.size(), CharacterLength(static_cast<unsigned char>(name[0])));
    return std::string(name.substr(0, first)) + platform::LowerCase(name.substr(first));
}

std::string ReportedMessage(std::string_view message)
{
    return platform::WithFullStop(std::string(message));
}

} // namespace tresvane::session
