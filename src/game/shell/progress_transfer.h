// Moving the player's progress to another copy of the game and back: export as a code
// (to the clipboard) or a file (a download on the page, a file in the data folder on the
// desktop), and import one, which shows what it would change and asks first, and asks
// a second time before it lowers anything earned. The format is progress_code.h's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "game/common/progress_code.h"

class AskDialog;

class ProgressTransfer : public eng::Component {
public:
    // The one in the loaded scene, made on first use.
    static ProgressTransfer& Get();
    // A file named on the command line (--import): read and asked about once the menu
    // is up, in this game only.
    static void ImportAtStart(std::string path);
    // Something waits for the menu (that import, or the note after one): the scene
    // makes the transfer then, and only then.
    static bool Waiting();

    void Update() override;

    // The settings' entry: export or import.
    void Open();
    void ExportCode();
    void ExportFile();
    void ImportCode();
    void ImportFile();
    // Reads a code (or a file's text) and asks about it, or says why it will not do.
    // Returns the problem's message (empty when the question was asked).
    std::string Offer(std::string_view text, bool isFile);

    // The words for what is wrong with a code or file.
    static std::string ProblemText(const progress::Decoded& d, bool isFile);
    // One line a change, for the question (those that lower marked so).
    static std::string ChangesText(const std::vector<progress::Change>& changes);
    // The file's name for an export made now.
    static std::string FileName();

private:
    eng::Task exportCode();
    eng::Task exportFile();
    eng::Task pickFile();
    void ask(std::vector<progress::Change> changes);
    void confirmLowering(std::vector<progress::Change> changes);
    void replace(const std::vector<progress::Change>& changes);
    std::string readPath(const std::string& path);
};
