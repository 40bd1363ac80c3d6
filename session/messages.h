#pragma once

// The texts the windows show, as UTF-8: their controls' captions, tips and names for screen
// readers, the errors the Start and Save commands raise, the questions they ask and the caption
// during a walk and after it. Each text is written here and nowhere else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tresvane::session {

// The captions of the window's buttons, check boxes and the label before the marks.
inline constexpr std::string_view kStartCaption = "开始";
inline constexpr std::string_view kStopCaption = "停止";
inline constexpr std::string_view kSaveCaption = "保存";
inline constexpr std::string_view kHideFilesCaption = "不显示文件";
inline constexpr std::string_view kSpaceModeCaption = "目录线用空格";
inline constexpr std::string_view kMarksCaption = "分隔线";

// What each button does, as its tip says before its shortcuts (ShortcutTip).
inline constexpr std::string_view kStartTip = "列出所选目录";
inline constexpr std::string_view kStopTip = "停止正在进行的列表";
inline constexpr std::string_view kSaveTip = "把列表保存为文本文件";

// A button's tip: what it does and, in parentheses, the keys that press it, separated by
// full-width commas ("列出所选目录 (F5，Ctrl+Enter)").
std::string ShortcutTip(std::string_view what, const std::vector<std::string> &keys);

// What each mark draws, as its edit's tip says before the mark (MarkTip).
inline constexpr std::string_view kVerticalMarkTip = "竖线，画在路径分隔符下";
inline constexpr std::string_view kBranchMarkTip = "分支符，文件行连接线的开头";
inline constexpr std::string_view kHorizontalMarkTip = "横线，分支符后重复画出";
inline constexpr std::string_view kBlankMarkTip = "空白符，画在其余位置";

// A mark edit's tip: what the mark draws and the edit's text in quotes, which the narrow edit
// cannot show whole ("竖线，画在路径分隔符下：“|”").
std::string MarkTip(std::string_view what, std::string_view text);

// The names screen readers speak for the controls that have no caption of their own.
inline constexpr std::string_view kSettingsName = "设置"; // the top panel
inline constexpr std::string_view kDriveName = "驱动器";
inline constexpr std::string_view kFileMaskName = "文件掩码";
inline constexpr std::string_view kVerticalMarkName = "竖线";
inline constexpr std::string_view kBranchMarkName = "分支符";
inline constexpr std::string_view kHorizontalMarkName = "横线";
inline constexpr std::string_view kBlankMarkName = "空白符";
inline constexpr std::string_view kMakerName = "制作者"; // the maker's page pane's panel
inline constexpr std::string_view kListingAreaName = "目录与输出"; // the panel below the top one
inline constexpr std::string_view kDirectoryPanelName = "目录栏";
inline constexpr std::string_view kDirectoryName = "目录";
inline constexpr std::string_view kSplitterName = "分隔条";
inline constexpr std::string_view kOutputName = "输出";

// The commands of the view's context menu that the window adds.
inline constexpr std::string_view kLineWrapCommand = "自动换行(&W)";
inline constexpr std::string_view kGoToLineCommand = "转到行(&G)...";

// The error that ends a walk when the output view cannot take another line.
inline constexpr std::string_view kViewFullMessage = "RichEdit line insertion error";

// The error of a Save whose writing or replacing failed: the words of the old control, the
// file's path in double quotes and, when there is one, the system's reason after a colon.
std::string SaveStreamFailedMessage(std::string_view path, std::string_view reason);

// The question Save asks before it replaces the existing file at `path`.
std::string ReplaceQuestion(std::string_view path);

// The question a paste or a drop into the view asks before it puts in text holding `count`
// characters the code page lacks, each of which becomes "?", the first of them `first` (UTF-16,
// one character). A typed character the code page lacks asks nothing: it is refused with the
// system's beep.
std::string LossyPasteQuestion(std::size_t count, std::u16string_view first);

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

// The commands of the view's context menu for its text, before the window's own (the keys that
// give them follow each in the menu).
inline constexpr std::string_view kUndoCommand = "撤消(&U)";
inline constexpr std::string_view kRedoCommand = "重做(&R)";
inline constexpr std::string_view kCutCommand = "剪切(&T)";
inline constexpr std::string_view kCopyCommand = "复制(&C)";
inline constexpr std::string_view kPasteCommand = "粘贴(&P)";
inline constexpr std::string_view kDeleteCommand = "删除(&D)";
inline constexpr std::string_view kSelectAllCommand = "全选(&A)";
// The find commands, in the view's context menu beside 转到行.
inline constexpr std::string_view kFindCommand = "查找(&F)...";
inline constexpr std::string_view kFindNextCommand = "查找下一个(&N)";
inline constexpr std::string_view kFindPreviousCommand = "查找上一个(&V)";

} // namespace tresvane::session
