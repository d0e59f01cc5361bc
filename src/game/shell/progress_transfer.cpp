/*
 * Carries a player's progress between copies of the game as a text code or a file. Export captures
 * the store and hands it to the clipboard, a browser download or a file on disk. Import text,
 * whether typed, picked or named at start, passes through Offer, which decodes it and compares it
 * with the store. The questions in ask and, when a value would drop, confirmLowering then lead to
 * replace, the one step here that writes the store. Dialog buttons run later, so they hold a
 * Handle to this object and test it before use.
 */
#include "game/shell/progress_transfer.h"

#include <bit>
#include <ctime>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "game/common/game_context.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/online/online_services.h"
#include "game/shell/ask_dialog.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/plain_dialog.h"

using namespace eng;

namespace {

// What the command line asked for, and what to tell the player once the reloaded menu
// is up.
struct TransferState {
    std::string startPath;
    bool startPending = false;
    bool importedNote = false;
};
// Kept in the game's context, not in the component, because an import reloads the scene and the
// note about it has to reach the transfer of the next one.
TransferState& state() { return GameContext::current().get<TransferState>(); }

// The characters a code is made of; anything else typed or pasted is not taken.
bool codeCharacter(char32_t c) {
    // Line breaks and spaces fall outside this set, so a code copied in the broken lines of
    // brokenCode comes back together when pasted.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A code shown to be written down, broken into lines that fit the dialog.
std::string brokenCode(const std::string& code) {
    constexpr size_t kLine = 30;
    std::string out;
    // substr cuts the last piece short by itself: 70 characters give lines of 30, 30 and 10. An
    // empty code gives an empty string. File paths are broken the same way.
    for (size_t i = 0; i < code.size(); i += kLine) out += (i ? "\n" : "") + code.substr(i, kLine);
    return out;
}

AskDialog::Choice closing(const char* name, const std::string& label) {
    return {.name = name, .label = label, .run = [](AskDialog& d) { d.Close(); }, .sprite = "ui/button_blue"};
}

// Back to the first question, as the back key does too.
AskDialog::Choice back(Handle<ProgressTransfer> self) {
    // Closes its own dialog before opening the first question, so the two never stand on top of
    // each other. If the transfer is gone by then, the button just closes.
    return {.name = "Back",
            .label = texts::tr("Back"),
            .run =
                [self](AskDialog& d) {
                    d.Close();
                    if (self) self->Open();
                },
            .sprite = "ui/button_blue"};
}

void tell(const std::string& title, const std::string& message) {
    AskDialog::Open({.title = title, .message = message, .choices = {closing("Ok", texts::tr("OK"))}});
}

std::string dated(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    // strftime returns 0 when the result does not fit the buffer, whose content is then
    // unspecified, so an empty string is given instead.
    return std::strftime(buf, sizeof buf, format, &local) ? buf : "";
}

// True only when the main menu is shown with no loading panel, message box, overlay or question
// over it. Update waits for this so that its own dialog does not open on top of another one.
bool menuUp() {
    World& w = World::current();
    auto* cm = w.findComponent<CanvasManager>(true);
    return cm && IsShown(cm->MainMenuPanel) && !IsShown(cm->Loading) && !PlainDialog::AnyShown() &&
           !PlainLoading::AnyShown() && !AskDialog::AnyShown();
}

}  // namespace

// Finds the scene's transfer or makes one on a new object, so callers need not set it up first.
ProgressTransfer& ProgressTransfer::Get() {
    World& w = World::current();
    if (auto* t = w.findComponent<ProgressTransfer>(true)) return *t;
    return *w.createObject("ProgressTransfer").addComponent<ProgressTransfer>();
}

void ProgressTransfer::ImportAtStart(std::string path) {
    state().startPath = std::move(path);
    // Tests the stored string, since the parameter has been moved from. An empty path leaves
    // nothing pending.
    state().startPending = !state().startPath.empty();
}

// True while Update still has something to do: a start file to read or an import to report.
bool ProgressTransfer::Waiting() { return state().startPending || state().importedNote; }

void ProgressTransfer::Update() {
    TransferState& s = state();
    // Both jobs stay pending until the menu is clear. The note goes first and returns; its dialog
    // then makes menuUp false, so a pending start file waits until the player has closed it.
    if (!(s.startPending || s.importedNote) || !menuUp()) return;
    if (s.importedNote) {
        s.importedNote = false;
        tell(texts::tr("Progress imported"), texts::tr("Your progress is now the one you imported."));
        return;
    }
    // Cleared before the file is read, so a path that fails is reported once and not tried again
    // every frame.
    s.startPending = false;
    const std::string problem = readPath(s.startPath);
    // An empty problem means that Offer has already opened its own dialog, either the question or
    // the word that nothing changes.
    if (!problem.empty()) tell(texts::tr("Import progress"), problem);
}

void ProgressTransfer::Open() {
    // The handle is copied into every nested button. Each button closes its dialog before the next
    // one opens, so the player sees a single question at a time however deep the choice goes.
    Handle<ProgressTransfer> self(this);
    AskDialog::Open(
        {.title = texts::tr("Move progress"),
         .message = texts::tr("Take your level, coins, boosters, stars\nand settings to another copy of Tile "
                              "Trio,\non a computer or a web page."),
         .choices = {
             closing("Close", texts::tr("Close")),
             {.name = "Export",
              .label = texts::tr("Export"),
              .run =
                  [self](AskDialog& d) {
                      d.Close();
                      if (!self) return;
                      AskDialog::Open({.title = texts::tr("Export progress"),
                                       .message = texts::tr("Copy a code to paste into the other copy,\nor "
                                                            "save a file to open there."),
                                       .choices = {back(self),
                                                   {.name = "CopyCode",
                                                    .label = texts::tr("Copy code"),
                                                    .run =
                                                        [self](AskDialog& e) {
                                                            e.Close();
                                                            if (self) self->ExportCode();
                                                        }},
                                                   {.name = "SaveFile",
                                                    .label = texts::tr("Save file"),
                                                    .run = [self](AskDialog& e) {
                                                        e.Close();
                                                        if (self) self->ExportFile();
                                                    }}}});
                  }},
             {.name = "Import", .label = texts::tr("Import"), .run = [self](AskDialog& d) {
                  d.Close();
                  if (!self) return;
                  AskDialog::Open(
                      {.title = texts::tr("Import progress"),
                       .message = texts::tr("From a code you copied in the other copy,\nor "
                                            "from a progress file."),
                       .choices = {
                           back(self),
                           {.name = "EnterCode",
                            .label = texts::tr("Enter code"),
                            .run =
                                [self](AskDialog& e) {
                                    e.Close();
                                    if (self) self->ImportCode();
                                }},
                           {.name = "OpenFile", .label = texts::tr("Open file"), .run = [self](AskDialog& e) {
                                e.Close();
                                if (self) self->ImportFile();
                            }}}});
              }}}});
}

// ---- export ----

void ProgressTransfer::ExportCode() { StartCoroutine(exportCode()); }

Task ProgressTransfer::exportCode() {
    // The code is fixed before the wait, so what is copied, shown in the dialog and offered for
    // writing down is the same text even if the store changes meanwhile.
    const std::string code = progress::Encode(progress::Capture(world().store()));
    const PlatformResultPtr copied = world().backend().copyText(code);
    co_await copied->settled();
    // Only Done counts as copied. Every other status falls through to the dialog that shows the
    // code for writing down.
    if (copied->status() == PlatformResult::Status::Done) {
        Log::info("progress: the code is on the clipboard");
        tell(texts::tr("Progress code copied"),
             texts::fill(
                 texts::tr("Your progress code is on the clipboard:\n{code}\nPaste it in the other copy: "
                           "Settings, Move progress, Import."),
                 {{"code", brokenCode(code)}}));
        co_return;
    }
    // Never a success that was not one: the player gets the code to write down instead.
    Log::error("progress: the code could not be copied (" + Log::quoted(copied->why()) + ")");
    tell(texts::tr("Progress code"),
         texts::fill(
             texts::tr("The code could not be copied to the clipboard.\nWrite it down instead:\n{code}"),
             {{"code", brokenCode(code)}}));
}

// Local time to the minute, without the colon that some file systems refuse in names. Two exports
// within the same minute get the same name.
std::string ProgressTransfer::FileName() { return "tiletrio-progress-" + dated("%Y-%m-%d-%H%M") + ".txt"; }

void ProgressTransfer::ExportFile() { StartCoroutine(exportFile()); }

Task ProgressTransfer::exportFile() {
    // One snapshot feeds both the readable comment and the code, so the two cannot disagree.
    const progress::Snapshot s = progress::Capture(world().store());
    auto value = [&](const char* key) {
        auto it = s.values.find(key);
        // A key missing from the snapshot reads as 0 in the comment.
        return it == s.values.end() ? 0 : it->second;
    };
    // For a person who opens the file; the game reads only the code line.
    const std::string comment =
        "Tile Trio progress, made " + dated("%Y-%m-%d %H:%M") + " by version " +
        platform::applicationVersion() + ".\nLevel " + std::to_string(value(keys::Level)) + ", " +
        std::to_string(value(keys::TotalCoins)) + " coins, " + std::to_string(value(keys::TotalStars)) +
        " stars.\nImport it in the game: Settings, Move progress, Import, Open file.";
    // The name is taken once, since a second call could fall in the next minute and the dialog
    // would then name another file than the one made.
    const std::string name = FileName(), content = progress::FileText(s, comment);
    const PlatformResultPtr offered = world().backend().offerFile(name, content);
    co_await offered->settled();
    // Three ways on: Done ends with the download's name, Unavailable leaves the switch for the
    // game's own write below, and the rest is a refusal that points the player to the code.
    switch (offered->status()) {
        case PlatformResult::Status::Done:
            Log::info("progress: offered as the download " + name);
            tell(texts::tr("Progress file"),
                 texts::fill(texts::tr("Your progress is downloading as\n{name}"), {{"name", name}}));
            co_return;
        case PlatformResult::Status::Unavailable:
            break;  // the desktop: the game writes it itself
        default:
            Log::error("progress: the download was refused (" + Log::quoted(offered->why()) + ")");
            tell(texts::tr("Progress file"),
                 texts::tr("The browser did not take the file.\nCopy the code instead."));
            co_return;
    }
    const std::string dir = online::DataDir();
    std::string why;
    const std::string path = dir + "/" + name;
    // The empty folder is tested first. Without that test the path would be just a slash and the
    // name, and the write would go to the root of the disk.
    if (dir.empty() || !platform::writeFileAtomic(path, content, why)) {
        Log::error("progress: cannot write " + path + ": " + (dir.empty() ? "no data folder" : why));
        tell(texts::tr("Progress file"),
             texts::tr("The progress file could not be written.\nCopy the code instead."));
        co_return;
    }
    Log::info("progress: written to " + path);
    // The full path can be longer than the dialog is wide, so it is broken every 30 characters
    // like a code.
    tell(texts::tr("Progress file"),
         texts::fill(texts::tr("Your progress is saved in the file\n{path}"), {{"path", brokenCode(path)}}));
}

// ---- import ----

std::string ProgressTransfer::ProblemText(const progress::Decoded& d, bool isFile) {
    using progress::Problem;
    // Callers take an empty text for success and close their dialog or stay silent, so each real
    // problem needs words here. A new one added to the enum needs its own case, or it would end in
    // the empty text after the switch.
    switch (d.problem) {
        case Problem::None:
            return "";
        case Problem::Empty:
            return isFile ? texts::tr("That file is empty.")
                          : texts::tr("Type or paste a progress code first.");
        case Problem::TooLong:
            return isFile ? texts::tr("That file is too large to be a progress file.")
                          : texts::tr("That is too long to be a progress code.");
        case Problem::NotACode:
            return texts::tr("That is not a progress code: codes begin with TTP.");
        case Problem::NoCode:
            return texts::tr("That file holds no progress code.");
        case Problem::Newer:
            return texts::tr(
                "That code was made by a newer version of Tile Trio.\nUpdate this one to import it.");
        case Problem::Damaged:
            return texts::tr("That code is damaged: a character is wrong or missing.\nCopy it again.");
        case Problem::Impossible:
            return texts::tr("That code holds values no game could reach.\nNothing was changed.");
    }
    return "";
}

namespace {

// A value that is not set on one side is shown as 0.
std::string countOf(const std::optional<int32_t>& v) { return texts::number(v.value_or(0)); }

}  // namespace

std::string ProgressTransfer::ChangesText(const std::vector<progress::Change>& changes) {
    using progress::Kind;
    // The settings sentence is kept apart so that it appears once, after the other lines, however
    // many settings change.
    std::string out, settings;
    auto line = [&](const progress::Change& c, const char* label) {
        // Each line but the first is preceded by a line break. Coins going from 500 to 200 with
        // lowers set read "Coins: 500 → 200 (lower)".
        out += (out.empty() ? "" : "\n") +
               texts::fill(
                   c.lowers ? texts::tr("{what}: {from} → {to} (lower)") : texts::tr("{what}: {from} → {to}"),
                   {{"what", texts::tr(label)}, {"from", countOf(c.from)}, {"to", countOf(c.to)}});
    };
    for (const progress::Change& c : changes) {
        const std::string_view k = c.key;
        if (k == keys::Level)
            line(c, "Level");
        else if (k == keys::TotalCoins)
            line(c, "Coins");
        else if (k == keys::TotalStars)
            line(c, "Stars");
        else if (k == keys::Undo)
            line(c, "Undo");
        else if (k == keys::Hint)
            line(c, "Hint");
        else if (k == keys::Shuffle)
            line(c, "Shuffle");
        else if (k == "DailyStreak")
            line(c, "Daily streak");
        else if (k == keys::TipsSeen) {
            // The stored value is a set of bits, one per tip, so the count of set bits is shown:
            // from 3 to 11 reads as 2 → 3. The work is done on a copy because the list itself must
            // keep the raw bits for Apply. The casts are needed as popcount takes only unsigned
            // types.
            progress::Change tips = c;
            tips.from = std::popcount(static_cast<uint32_t>(c.from.value_or(0)));
            tips.to = std::popcount(static_cast<uint32_t>(c.to.value_or(0)));
            line(tips, "Tips read");
        } else if (c.kind == Kind::Setting && k != keys::LvlCounter) {
            settings = texts::tr("Some settings change too.");
        } else if (k == "DailyDay") {
            out += (out.empty() ? "" : "\n") + texts::tr("The daily result comes over (it is later).");
        }
    }
    if (!settings.empty()) out += (out.empty() ? "" : "\n") + settings;
    return out;
}

// The shared gate of all imports. It writes nothing: it returns the words of a problem for the
// caller to show, or an empty text once the matter has gone on to a dialog of its own.
std::string ProgressTransfer::Offer(std::string_view text, bool isFile) {
    const progress::Decoded d = isFile ? progress::ReadFile(text) : progress::Decode(text);
    if (!d.snapshot) {
        // The log gets the problem's number and detail but not the text that was offered.
        Log::info(std::string("progress: an import refused (") + (isFile ? "file" : "code") + ", problem " +
                  std::to_string(static_cast<int>(d.problem)) + (d.detail.empty() ? "" : ", " + d.detail) +
                  ")");
        return ProblemText(d, isFile);
    }
    // The order of the arguments matters: the store here comes first and the import second, so
    // "from" is the player's present value and "to" the imported one.
    std::vector<progress::Change> changes =
        progress::Compare(progress::Capture(world().store()), *d.snapshot);
    // Nothing differs, so no question is asked. The empty return still lets the caller close its
    // dialog.
    if (changes.empty()) {
        tell(texts::tr("Import progress"),
             texts::tr("That progress is the same as yours:\nnothing to change."));
        return "";
    }
    ask(std::move(changes));
    return "";
}

void ProgressTransfer::ImportCode() {
    Handle<ProgressTransfer> self(this);
    AskDialog::Open(
        {.title = texts::tr("Import progress"),
         .message = texts::tr("Paste or type the progress code\nfrom the other copy of Tile Trio."),
         .field = true,
         .placeholder = texts::tr("TTP1-..."),
         .maxLength = progress::kMaxCodeChars,
         .accepts = codeCharacter,
         .choices = {closing("Cancel", texts::tr("Cancel")),
                     {.name = "Import", .label = texts::tr("Import"), .run = [self](AskDialog& d) {
                          if (!self) return;
                          const std::string code = d.text();
                          // The question opens on top of this one; this goes first.
                          const std::string problem = self->Offer(code, false);
                          // On a problem the dialog stays open with the note in it, so the player
                          // can correct the code instead of entering it again.
                          if (problem.empty())
                              d.Close();
                          else
                              d.Note(problem);
                      }}}});
}

void ProgressTransfer::ImportFile() { StartCoroutine(pickFile()); }

Task ProgressTransfer::pickFile() {
    const PlatformResultPtr picked = world().backend().pickFile(progress::kMaxFileBytes);
    // Looked at before any wait: where there is no file picker, the path dialog takes over and
    // this coroutine ends.
    if (picked->status() == PlatformResult::Status::Unavailable) {
        // The desktop: the player names the file, which is only ever read.
        Handle<ProgressTransfer> self(this);
        AskDialog* d = AskDialog::Open(
            {.title = texts::tr("Open a progress file"),
             .message = texts::tr("Type the file's full path\n(exports are saved in the folder shown)."),
             .field = true,
             .placeholder = texts::tr("/path/to/tiletrio-progress.txt"),
             .maxLength = 4096,
             .choices = {closing("Cancel", texts::tr("Cancel")),
                         {.name = "Open", .label = texts::tr("Open"), .run = [self](AskDialog& e) {
                              if (!self) return;
                              // Goes the same way as the path given at start, and like it gets an
                              // empty text when Offer has taken over.
                              const std::string problem = self->readPath(e.text());
                              if (problem.empty())
                                  e.Close();
                              else
                                  e.Note(problem);
                          }}}});
        // The field begins with the data folder and a slash, so only the name is left to type.
        // Confirmed as it is, it ends in a slash and readPath asks for the path of a file.
        if (d && d->field() && !online::DataDir().empty()) d->field()->setValue(online::DataDir() + "/");
        co_return;
    }
    co_await picked->settled();
    switch (picked->status()) {
        case PlatformResult::Status::Done: {
            // No dialog of ours is open behind the browser's picker, so a problem gets a new
            // message box instead of a note.
            const std::string problem = Offer(picked->text(), true);
            if (!problem.empty()) tell(texts::tr("Import progress"), problem);
            break;
        }
        case PlatformResult::Status::Cancelled:
            break;  // the player chose no file
        default:
            Log::error("progress: the chosen file could not be read (" + Log::quoted(picked->why()) + ")");
            tell(texts::tr("Import progress"),
                 texts::tr("That file could not be read,\nor it is too large to be a progress file."));
            break;
    }
}

std::string ProgressTransfer::readPath(const std::string& path) {
    // A path ending in a slash names a folder, so it is turned down before the disk is touched.
    if (path.empty() || path.back() == '/') return texts::tr("Type the path of a progress file.");
    std::string text, why;
    // A path the player gave is read, never run, and read no further than a progress
    // file can be long.
    switch (platform::readSmallFile(path, progress::kMaxFileBytes, text, why)) {
        case platform::ReadStatus::Ok:
            break;
        case platform::ReadStatus::Missing:
            Log::info("progress: no file at " + Log::quoted(path));
            return texts::tr("There is no file at that path.");
        case platform::ReadStatus::Refused:
            // The log names the reason for the refusal, while the player gets one sentence that
            // covers an unreadable and an oversized file alike.
            Log::info("progress: " + Log::quoted(path) + " is refused: it " + why);
            return texts::tr("That file could not be read,\nor it is too large to be a progress file.");
    }
    return Offer(text, true);
}

void ProgressTransfer::ask(std::vector<progress::Change> changes) {
    Handle<ProgressTransfer> self(this);
    // Worked out before the dialog opens. The button keeps this answer and its own copy of the
    // list, because it runs after this method has returned and its parameter is gone.
    const bool lowers = progress::Lowers(changes);
    AskDialog::Open(
        {.title = texts::tr("Import this progress?"),
         .message = ChangesText(changes) + "\n\n" + texts::tr("Your progress here will be replaced."),
         .choices = {closing("Keep", texts::tr("Keep mine")),
                     {.name = "Replace",
                      .label = texts::tr("Replace"),
                      .run =
                          [self, changes, lowers](AskDialog& d) {
                              d.Close();
                              if (!self) return;
                              // One lowered value is enough for the second question: a level from
                              // 12 to 15 with coins from 500 to 200 goes to confirmLowering, while
                              // gains alone are written at once.
                              if (lowers)
                                  self->confirmLowering(changes);
                              else
                                  self->replace(changes);
                          },
                      .sprite = "ui/button_green"}}});
}

void ProgressTransfer::confirmLowering(std::vector<progress::Change> changes) {
    Handle<ProgressTransfer> self(this);
    std::vector<progress::Change> lowered;
    // Only the losses are listed, but the button passes on the full list. In the example above the
    // player reads just the coins line, and agreeing writes both the level and the coins.
    for (const progress::Change& c : changes)
        if (c.lowers) lowered.push_back(c);
    AskDialog::Open({
        .title = texts::tr("Lower your progress?"),
        .message = ChangesText(lowered) + "\n\n" + texts::tr("What you lose here does not come back."),
        .choices = {closing("Keep", texts::tr("Keep mine")),
                    {.name = "Lower",
                     .label = texts::tr("Lower it"),
                     .run =
                         [self, changes](AskDialog& d) {
                             d.Close();
                             if (self) self->replace(changes);
                         },
                     .sprite = "ui/button_red"}},
    });
}

void ProgressTransfer::replace(const std::vector<progress::Change>& changes) {
    // Written before Home asks for the reload, so the rebuilt menu finds the new values in the
    // store.
    progress::Apply(world().store(), changes);
    Log::info("progress: imported, " + std::to_string(changes.size()) + " values changed");
    // Every screen reads the store again: the reloaded menu shows the new level and coins.
    state().importedNote = true;
    // The word comes from the reloaded scene's transfer, not from this one's last frame.
    setEnabled(false);
    // Going Home is what rebuilds the menu; its transfer then sees importedNote and tells the
    // player.
    if (auto* cm = world().findComponent<CanvasManager>(true)) cm->Home();
}
