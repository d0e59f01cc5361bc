// What the page brings after its first frame (later levels' pictures, the music): a
// level waits for its pictures behind a note, and the music starts once it arrives.
#include <fstream>

#include "game/shell/pictures_wait.h"
#include "game/shell/shell_fixture.h"

namespace fs = std::filesystem;
using namespace eng;

namespace shell_test {
namespace {

// The game's assets with everything but the first five pictures and the music moved
// aside and listed in late.json, as the page's first package has them.
class LateAssets : public ShellTest {
protected:
    void SetUp() override {
        root_ = dir_.path() / "assets";
        fs::copy(TT_ASSET_DIR, root_, fs::copy_options::recursive);
        std::vector<fs::path> icons;
        for (auto& e : fs::directory_iterator(root_ / "Assets" / "Assets"))
            if (e.path().extension() == ".png" && e.path().stem().extension().empty())
                icons.push_back(e.path());
        std::sort(icons.begin(), icons.end());
        std::vector<fs::path> late(icons.begin() + 5, icons.end());
        late.push_back(root_ / "sounds" / "game_music.ogg");
        late.push_back(root_ / "sounds" / "menu_music.ogg");
        std::ofstream list(root_ / "late.json");
        list << R"({"files": [)";
        for (size_t i = 0; i < late.size(); ++i) {
            const fs::path rel = fs::relative(late[i], root_);
            list << (i ? "," : "") << '"' << rel.generic_string() << '"';
            fs::create_directories((aside_ / rel).parent_path());
            fs::rename(late[i], aside_ / rel);
            moved_.push_back(rel);
        }
        list << "]}";
    }
    void TearDown() override {
        ShellTest::TearDown();
        Resources::setRoot(TT_ASSET_DIR);
        Resources::clearCache();
    }
    // A returning player straight into level 7, whose board draws on ten pictures.
    static HarnessOptions level7() {
        HarnessOptions o = returning({{"Level", 7}, {"LvlCounter", 1}});
        o.level = 7;
        return o;
    }
    HarnessOptions options(HarnessOptions o) {
        o.configure = [root = root_.string()] {
            Resources::setRoot(root);
            Resources::clearCache();
        };
        return o;
    }
    // The second package arrives whole, as the page writes it.
    void arrive() {
        for (const fs::path& rel : moved_) fs::rename(aside_ / rel, root_ / rel);
    }
    PicturesWait& wait() { return *cm().GamePlayPanel->getComponent<PicturesWait>(); }
    bool boardShown() { return shown(ObjectRef(cm().GamePlayPanel->findChild("Image"))); }
    bool noteShown() { return shown(ObjectRef(cm().GamePlayPanel->findChild("PicturesNote"))); }
    bool tapAny() {
        for (auto& t : h->gm().AllObjects)
            if (t && t->activeInHierarchy())
                if (auto* rec = t->getComponent<Objectscript>(); h->session().tapTile(rec->posx, rec->posy))
                    return true;
        return false;
    }

    testing_support::TempDir dir_;
    fs::path root_, aside_ = dir_.path() / "aside";
    std::vector<fs::path> moved_;
};

TEST_F(LateAssets, ALevelWaitsForItsPicturesBehindANoteThenPlays) {
    start(options(level7()));
    h->advance(1.5);
    EXPECT_TRUE(shown(cm().GamePlayPanel));
    EXPECT_FALSE(boardShown()) << "no empty tiles";
    ASSERT_TRUE(noteShown());
    EXPECT_EQ(cm().GamePlayPanel->findPath("PicturesNote/Text")->getComponent<Text>()->text,
              PicturesWait::NoteText(false));
    EXPECT_FALSE(tapAny()) << "no tile takes a press meanwhile";
    EXPECT_FALSE(h->gm().TimeCountdownStart);
    // The music was asked for and waits for its file, said missing nowhere.
    EXPECT_EQ(h->backend().nullAudio().playCount("game_music"), 0);
    for (auto& l : Log::lines()) EXPECT_FALSE(l.error) << l.text;

    arrive();
    h->frames(1);
    EXPECT_TRUE(boardShown());
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(h->backend().nullAudio().playCount("game_music"), 1)
        << "the looping music starts as it arrives";
    h->advance(1.05);
    EXPECT_TRUE(tapAny());
}

TEST_F(LateAssets, TheFirstLevelsNeedNothingThatComesLater) {
    start(options({.level = 1}));
    h->advance(1.5);
    EXPECT_TRUE(boardShown());
    EXPECT_FALSE(noteShown());
    EXPECT_TRUE(tapAny());
}

TEST_F(LateAssets, PausedWhileWaitingTheBoardComesBackWithResumeNotBefore) {
    start(options(level7()));
    h->advance(1.5);
    back();  // pauses (and asks to quit)
    ASSERT_TRUE(shown(cm().pausepanel));
    arrive();
    h->frames(2);
    EXPECT_FALSE(boardShown()) << "the pause keeps the board out of sight";
    cm().Resume();
    h->frames(1);
    EXPECT_TRUE(boardShown());
}

}  // namespace
}  // namespace shell_test
