// The house-ad client and view against the project's own services server on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/headless/headless_backend.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/common/game_context.h"
#include "game/common/game_settings.h"
#include "game/online/fetch_handler.h"
#include "game/online/native_ad.h"
#include "game/online/online_services.h"
#include "support/services.h"

using namespace eng;
using nlohmann::json;
using testing_support::ServicesServer;

namespace {

json success(const std::string& img, const std::string& video,
             const std::string& click = "https://promo.example/a", const std::string& code = "CODE-A") {
    return {{"json",
             {{"msg", "Success"},
              {"creative_img", img},
              {"creative_video", video},
              {"click_url", click},
              {"pro_code", code}}}};
}

// An empty `creatives` does not mean a server without pictures: it is replaced by one painted
// ad.png of 300 x 250. The text "stats-ok" matters too, because the client logs the statistics
// answer and the tests look for that line.
json config(json appGet, json creatives = json::object()) {
    json c = {{"app_get", std::move(appGet)}, {"app_statistics", {{"text", "stats-ok"}}}};
    if (creatives.empty()) creatives = {{"ad.png", {{"paint", {{"width", 300}, {"height", 250}}}}}};
    c["creatives"] = std::move(creatives);
    return c;
}

// A world with one client and view pair, wired the way the scenes wire them.
class HouseAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Resources::setRoot(TT_ASSET_DIR);
        GameSettings::Current();
        Log::clear();
        online::SetDataDir(dir_.str());
        sdl::installImageDecoder();  // as the game's renderer does
        platform::setUrlOpener([this](const std::string& url) {
            opened_.push_back(url);
            inFlightAtOpen_ = Http::of(world_).inFlight();
            return true;
        });
    }
    // The decoder and the opener go with the test, the settings with its context.
    void TearDown() override {
        Http::setImageDecoder(nullptr);
        platform::setUrlOpener(nullptr);
        platform::forgetUrlFailures();
    }
    // A new game's context (the creatives kept, the limits, the settings forgotten)
    // for the same world.
    void freshGame() {
        context_.reset();
        context_ = std::make_unique<GameContext>();
        online::SetDataDir(dir_.str());
    }

    // Call this before build(): the client made there asks at the address set here. A second call
    // replaces the previous server.
    void serve(const json& cfg) {
        server_ = std::make_unique<ServicesServer>(cfg);
        GameSettings::OverrideServices(server_->base());
    }

    void build(PlacementID placement = PlacementID::Exit, bool setPlacement = false) {
        Template t{"HouseAd", [&](GameObject& root) {
                       GameObject& viewObj = world_.createObject("View", &root);
                       viewObj.setSize({300, 250});
                       viewObj.addComponent<Image>();
                       NativeAd* view = viewObj.addComponent<NativeAd>();
                       if (setPlacement) view->placementID = placement;
                       viewObj.addComponent<Button>()->addListener([h = Handle<NativeAd>(view)] {
                           if (h) h->OnPointerClick();
                       });
                       FetchHandler* client = root.addComponent<FetchHandler>();
                       client->nativeAd = Handle<NativeAd>(view);
                       view->_handler = Handle<FetchHandler>(client);
                   }};
        GameObject& root = world_.instantiate(t, nullptr);
        root_ = ObjectRef(&root);
        client_ = Handle<FetchHandler>(root.getComponent<FetchHandler>());
        view_ = Handle<NativeAd>(root.child(0)->getComponent<NativeAd>());
    }

    // Frames until `done` holds (network answers take real time), at most `seconds`.
    bool until(const std::function<bool()>& done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            world_.step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_.step();
    }
    // Frames until the client has had nothing in flight for a fifth of a second of game
    // time (longer than its wait before it asks): every request it made has had its
    // answer, and the server writes a request to its log before it answers, so the log
    // is whole. A slow build waits longer; a fast one hardly at all.
    bool settle() {
        int quiet = 0;
        return until([&] {
            quiet = Http::of(world_).inFlight() == 0 ? quiet + 1 : 0;
            return quiet >= 12;
        });
    }
    void tapView() {
        Vec2 px = world_.canvasToPixels(view_->gameObject().worldPosition());
        world_.injectInput({InputType::PointerDown, px.x, px.y});
        world_.injectInput({InputType::PointerUp, px.x, px.y});
        world_.step();
    }
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (auto& l : Log::lines())
            if (l.error) out.push_back(l.text);
        return out;
    }
    bool ready() const { return client_ && client_->GetAd() != nullptr; }

    // The game's, made before the world and gone after it.
    std::unique_ptr<GameContext> context_ = std::make_unique<GameContext>();
    testing_support::TempDir dir_;
    HeadlessBackend backend_;
    MemoryStore store_;
    World world_{backend_, store_};
    std::unique_ptr<ServicesServer> server_;
    ObjectRef root_;
    Handle<FetchHandler> client_;
    Handle<NativeAd> view_;
    std::vector<std::string> opened_;
    size_t inFlightAtOpen_ = 0;
};

TEST_F(HouseAdTest, ImageBecomesACentredSpriteAndTheImpressionIsReported) {
    serve(config(success("{base}/creatives/ad.png", "")));
    build();
    ASSERT_TRUE(until([&] { return ready(); }));
    auto ad = client_->GetAd();
    ASSERT_TRUE(ad->image && ad->image->texture);
    EXPECT_EQ(ad->image->texture->width(), 300);
    EXPECT_EQ(ad->image->texture->height(), 250);
    EXPECT_EQ(ad->image->rect.x, 0);
    EXPECT_EQ(ad->image->rect.y, 0);
    EXPECT_EQ(ad->image->rect.w, 300);
    EXPECT_EQ(ad->image->rect.h, 250);
    EXPECT_FLOAT_EQ(ad->image->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(ad->image->pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(ad->image->sizeInUnits().x, 300.0f / 72.0f);
    EXPECT_FLOAT_EQ(ad->image->sizeInUnits().y, 250.0f / 72.0f);
    EXPECT_EQ(ad->clickURL, "https://promo.example/a");
    EXPECT_EQ(ad->proCode, "CODE-A");
    EXPECT_EQ(ad->mediaURL, server_->base() + "/creatives/ad.png");

    ASSERT_TRUE(until([&] { return server_->records("/api/app_statistics").size() == 1; }));
    ASSERT_TRUE(settle());
    // The headers as the server received them.
    auto get = server_->records("/api/app_get");
    ASSERT_EQ(get.size(), 1u);
    const json& h = get[0]["headers"];
    EXPECT_EQ(h["publisherID"], GameSettings::Current().publisherId);
    // The shipped publisher id: 30 lowercase hexadecimal characters.
    const std::string publisher = h["publisherID"];
    EXPECT_EQ(publisher.size(), 30u);
    EXPECT_EQ(publisher.find_first_not_of("0123456789abcdef"), std::string::npos) << publisher;
    EXPECT_EQ(h["deviceId"], online::DeviceId());
    EXPECT_EQ(h["creative"], "native");
    EXPECT_EQ(h["placementID"], "4");  // a view left at its default placement: Exit
    EXPECT_EQ(h["appPackage"], platform::applicationId());
    const json s = server_->records("/api/app_statistics")[0]["headers"];
    EXPECT_EQ(s["publisherID"], GameSettings::Current().publisherId);
    EXPECT_EQ(s["deviceId"], online::DeviceId());
    EXPECT_EQ(s["action"], "impression");
    EXPECT_EQ(s["proCode"], "CODE-A");
    EXPECT_EQ(s["appPackage"], platform::applicationId());
    // The device id is the one kept in the data directory.
    EXPECT_EQ(online::DeviceId(), platform::deviceId(dir_.str()));

    // The ad answer, then the statistics answer, each as one error-log line.
    auto errors = errorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(json::parse(errors[0]).value("pro_code", ""), "CODE-A") << errors[0];
    EXPECT_EQ(errors[1], "stats-ok");
    EXPECT_TRUE(client_->GetAd() != nullptr);
}

TEST_F(HouseAdTest, AnswersThatDoNotMakeAnAd) {
    struct Case {
        const char* what;
        json appGet;
        const char* downloaded;  // creative path fetched, or "" for none
        bool ready;
    } cases[] = {
        {"4-char image, 20-char video: the video is the image", success("abcd", "{base}/creatives/video.png"),
         "/creatives/video.png", true},
        {"both creatives 5 characters or fewer", success("abcde", "v.png"), "", false},
        {"msg in another case",
         {{"json", {{"msg", "success"}, {"creative_img", "{base}/creatives/ad.png"}}}},
         "",
         false},
        {"msg missing", {{"json", {{"creative_img", "{base}/creatives/ad.png"}}}}, "", false},
        {"not JSON", {{"text", "<html>maintenance</html>"}}, "", false},
        {"a number too large for a double",
         {{"text", "{\"msg\":\"Success\",\"pro_code\":1e999}"}},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        serve(config(c.appGet, {{"ad.png", {{"paint", {{"width", 300}, {"height", 250}}}}},
                                {"video.png", {{"paint", {{"width", 64}, {"height", 32}}}}}}));
        build();
        ASSERT_TRUE(until([&] { return server_->records("/api/app_get").size() == 1; }));
        if (c.ready) {
            ASSERT_TRUE(until([&] { return ready(); }));
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(ready(), c.ready);
        auto records = server_->records();
        bool fetched = false;
        for (auto& r : records) fetched |= r["path"].get<std::string>().rfind("/creatives/", 0) == 0;
        if (*c.downloaded) {
            EXPECT_EQ(server_->records(c.downloaded).size(), 1u);
            EXPECT_EQ(client_->GetAd()->image->texture->width(), 64);
            EXPECT_EQ(server_->records("/api/app_statistics").size(), 1u);
        } else {
            EXPECT_FALSE(fetched);
            EXPECT_TRUE(server_->records("/api/app_statistics").empty());
            // Only the answer text is logged.
            auto errors = errorLines();
            ASSERT_EQ(errors.size(), 1u);
            if (c.appGet.contains("text"))
                EXPECT_EQ(errors[0], c.appGet["text"].get<std::string>());
            else
                EXPECT_TRUE(json::parse(errors[0]).contains("creative_img")) << errors[0];
        }
        world_.destroy(root_.get());
        frames(1);
        server_.reset();
    }
}

TEST_F(HouseAdTest, FailedAdRequestsLogTheErrorAndStayIdle) {
    struct Case {
        const char* what;
        json appGet;
        std::string error;
    } cases[] = {
        {"404", {{"status", 404}, {"text", "gone"}}, "ERROR: HTTP/1.1 404 Not Found"},
        {"500",
         {{"status", 500}, {"json", {{"msg", "Success"}}}},
         "ERROR: HTTP/1.1 500 Internal Server Error"},
        {"never answers", {{"neverAnswer", true}}, "ERROR: Timeout was reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        online::Limits().timeoutSeconds = 0.5;
        serve(config(c.appGet));
        build();
        ASSERT_TRUE(until([&] { return !errorLines().empty(); }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(errorLines(), std::vector<std::string>{c.error});
        EXPECT_FALSE(ready());
        ASSERT_TRUE(client_->appAd);  // the new, empty record
        EXPECT_TRUE(client_->appAd->mediaURL.empty());
        EXPECT_TRUE(server_->records("/api/app_statistics").empty());
        world_.destroy(root_.get());
        frames(1);
        server_.reset();
    }
}

TEST_F(HouseAdTest, ServerNotRunning) {
    serve(config(success("{base}/creatives/ad.png", "")));
    // The server is started first to obtain a real port and then stopped, so the address is well
    // formed but nobody listens there.
    server_->stop();
    build();
    ASSERT_TRUE(until([&] { return !errorLines().empty(); }));
    EXPECT_EQ(errorLines(), std::vector<std::string>{"ERROR: Couldn't connect to server"});
    EXPECT_FALSE(ready());
}

TEST_F(HouseAdTest, ACreativeTurnedDownSaysWhyAFailureOnTheWayIsSilent) {
    struct Case {
        const char* what;
        json creative;
        const char* why;  // the drop line's reason; "" for no line
        const char* media = "{base}/creatives/ad.png";
    } cases[] = {
        {"not an image", {{"text", "hello, not a picture"}, {"contentType", "image/png"}}, "not an image"},
        {"cut short after its header",
         {{"paint", {{"width", 300}, {"height", 250}}}, {"truncateToBytes", 400}},
         "not an image"},
        {"larger than the cap",
         {{"paint", {{"width", 300}, {"height", 250}}}, {"padToBytes", 300000}},
         "answer too large"},
        {"a refused scheme",
         {{"paint", {{"width", 300}, {"height", 250}}}},
         "unsupported URL scheme \"ftp\"",
         "ftp://127.0.0.1/creatives/ad.png"},
        {"404", {{"paint", {{"width", 300}, {"height", 250}}}, {"status", 404}}, ""},
        {"never answers", {{"paint", {{"width", 300}, {"height", 250}}}, {"neverAnswer", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        online::Limits().maxImageBytes = 200000;
        online::Limits().timeoutSeconds = 0.5;
        serve(config(success(c.media, ""), {{"ad.png", c.creative}}));
        build();
        ASSERT_TRUE(until([&] { return server_->records("/api/app_get").size() == 1; }));
        // A slow build (the sanitizers) takes longer than any fixed wait: wait for the lines.
        const size_t expected = *c.why ? 2u : 1u;
        until([&] { return errorLines().size() >= expected; });
        ASSERT_TRUE(settle());
        EXPECT_FALSE(ready());
        EXPECT_FALSE(client_->appAd->ready);
        EXPECT_TRUE(server_->records("/api/app_statistics").empty());
        auto errors = errorLines();  // the ad answer, then the drop line if any
        ASSERT_EQ(errors.size(), expected);
        if (*c.why) {
            const std::string url = client_->appAd->mediaURL;
            EXPECT_EQ(errors[1], std::string("House-ad creative dropped (") + c.why + "): " + url);
        }
        world_.destroy(root_.get());
        frames(1);
        server_.reset();
    }
}

// Two cards asking for the same creative at once (the pause panel's and the quit
// notice's) share one download of it, a picture turned down included, which is said once.
TEST_F(HouseAdTest, TwoCardsAskingAtOnceShareOneDownloadOfTheCreative) {
    struct Case {
        const char* what;
        json creative;
        bool shown;
    } cases[] = {
        {"a picture", {{"paint", {{"width", 300}, {"height", 250}}}, {"delayMs", 300}}, true},
        {"not a picture", {{"text", "hello"}, {"contentType", "image/png"}, {"delayMs", 300}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        Log::clear();
        serve(config(success("{base}/creatives/ad.png", ""), {{"ad.png", c.creative}}));
        build();
        const ObjectRef firstRoot = root_;
        const Handle<FetchHandler> first = client_;
        build();
        ASSERT_TRUE(until([&] { return server_->records("/api/app_get").size() == 2; }));
        // Both cards' answers, then the picture's one line when it is turned down.
        until([&] { return c.shown ? ready() && first->GetAd() : errorLines().size() >= 3; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(server_->records("/creatives/ad.png").size(), 1u);
        EXPECT_EQ(ready(), c.shown);
        EXPECT_EQ(first->GetAd() != nullptr, c.shown);
        EXPECT_EQ(errorLines().size(), c.shown ? 4u : 3u);  // two answers, two impressions or one drop
        world_.destroy(firstRoot.get());
        world_.destroy(root_.get());
        frames(1);
        server_.reset();
    }
}

TEST_F(HouseAdTest, ALongAnswerIsQuotedShortWithHowMuchWasLeftOut) {
    // 64 KiB of answer on one line would bury the log; a line stays short.
    std::string body = "<html>" + std::string(5000, 'x') + "</html>";
    serve(config({{"text", body}}));
    build();
    ASSERT_TRUE(until([&] { return !errorLines().empty(); }));
    const std::string line = errorLines()[0];
    EXPECT_EQ(line, body.substr(0, 200) + "... (" + std::to_string(body.size() - 200) + " more bytes)");
    // Cut where a character begins, and control characters shown as escapes.
    EXPECT_EQ(Log::quoted(std::string(199, 'a') + "\xc3\xa9" + "tail"),
              std::string(199, 'a') + "... (6 more bytes)");
    EXPECT_EQ(Log::quoted("a\nb"), "a\\x0ab");
}

TEST_F(HouseAdTest, TwoFetchesAtOnceTheLaterReplacementWins) {
    // The first answer is held back so that it arrives after the second.
    json first = success("{base}/creatives/ad.png", "", "https://promo.example/first", "FIRST");
    first["delayMs"] = 400;
    json appGet = {
        {"answers",
         {first, success("{base}/creatives/ad.png", "", "https://promo.example/second", "SECOND")}}};
    serve(config(appGet));
    build();
    ASSERT_TRUE(until([&] { return server_->records("/api/app_get").size() == 1; }));
    auto firstRecord = client_->appAd;
    client_->FetchNewAd();
    ASSERT_TRUE(until([&] { return client_->appAd != firstRecord; }));
    ASSERT_TRUE(until([&] { return ready(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(client_->GetAd()->clickURL, "https://promo.example/second");
    EXPECT_EQ(client_->GetAd()->proCode, "SECOND");
    EXPECT_FALSE(firstRecord->ready);
    // Both answers are logged; only the winner is downloaded and reported.
    EXPECT_EQ(server_->records("/api/app_get").size(), 2u);
    EXPECT_EQ(server_->records("/creatives/ad.png").size(), 1u);
    auto stats = server_->records("/api/app_statistics");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0]["headers"]["proCode"], "SECOND");
}

TEST_F(HouseAdTest, ViewShownBeforeTheImageArrivesTurnsOnTheFrameAfter) {
    serve(config(success("{base}/creatives/ad.png", "", "https://promo.example/late", "LATE"),
                 {{"ad.png", {{"paint", {{"width", 300}, {"height", 250}}}, {"delayMs", 300}}}}));
    build();
    Image* icon = view_->iconImage();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->enabled());
    // Stops in the very frame in which the record becomes ready, which the checks that follow
    // depend on.
    ASSERT_TRUE(until([&] { return client_->appAd && client_->appAd->ready; }));
    // Ready in this frame's sequences, after the view's own step: on in the next one.
    EXPECT_FALSE(icon->enabled());
    // The tap and the turning on happen in the same step. The input finds the icon still off, so
    // nothing opens, and then the view's own step switches the icon on.
    tapView();  // a tap while it is off does nothing
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(icon->enabled());
    // The view shows the record's own sprite and not a copy, so releasing the texture affects
    // both.
    EXPECT_EQ(icon->sprite, client_->appAd->image);
    // The view keeps its own click address and code for the ad on show, and a tap reports and
    // opens these.
    EXPECT_EQ(view_->shownClickURL(), "https://promo.example/late");
    EXPECT_EQ(view_->shownProCode(), "LATE");
}

TEST_F(HouseAdTest, TapReportsOneClickThenOpensTheAddress) {
    serve(config(success("{base}/creatives/ad.png", "", "https://promo.example/tap", "TAP")));
    build(PlacementID::Pause, true);
    view_->publisherID = "0123456789abcdef0123456789abcd";  // the view's copy goes with the click
    ASSERT_TRUE(until([&] { return view_->showing(); }));
    ASSERT_TRUE(until([&] { return server_->records("/api/app_statistics").size() == 1; }));
    const size_t before = Http::of(world_).inFlight();
    tapView();
    ASSERT_EQ(opened_, std::vector<std::string>{"https://promo.example/tap"});
    EXPECT_EQ(inFlightAtOpen_, before + 1);  // the report was under way before the address opened
    ASSERT_TRUE(until([&] { return server_->records("/api/app_statistics").size() == 2; }));
    ASSERT_TRUE(settle());
    auto stats = server_->records("/api/app_statistics");
    ASSERT_EQ(stats.size(), 2u);
    const json& h = stats[1]["headers"];
    EXPECT_EQ(h["action"], "click");
    EXPECT_EQ(h["proCode"], "TAP");
    EXPECT_EQ(h["publisherID"], "0123456789abcdef0123456789abcd");
    EXPECT_EQ(h["deviceId"], online::DeviceId());
    EXPECT_EQ(h["appPackage"], platform::applicationId());
    // The client was made from the view's settings before the publisher id changed.
    EXPECT_EQ(server_->records("/api/app_get")[0]["headers"]["placementID"], "2");
    EXPECT_EQ(errorLines().back(), "stats-ok");
}

TEST_F(HouseAdTest, HideReleasesTheTextureAndAShowSoonAfterShowsNothing) {
    serve(config(success("{base}/creatives/ad.png", "")));
    build();
    ASSERT_TRUE(until([&] { return view_->showing(); }));
    // This reference keeps the texture object alive, so its state can be looked at after the view
    // has given it up.
    TextureRef shown = client_->appAd->image->texture;
    GameObject& viewObj = view_->gameObject();
    // Hiding the view does three things at once: it releases the picture and its encoded bytes, it
    // turns the icon off, and it starts a fetch for the next ad.
    viewObj.setActive(false);
    EXPECT_TRUE(shown->released());
    EXPECT_TRUE(shown->encoded().empty());
    EXPECT_FALSE(view_->iconImage()->enabled());
    // GetAd() gives null although appAd still holds the old record, because the picture of that
    // record has been released.
    EXPECT_EQ(client_->GetAd(), nullptr);  // its picture is gone
    // 0.05 s later: the old record is still there, but nothing shows it.
    for (int i = 0; i < 3; ++i) world_.step();
    // Three frames are too short for the new ad to be in. The view must therefore stay blank and
    // not turn on with the released texture.
    viewObj.setActive(true);
    world_.step();
    EXPECT_FALSE(view_->iconImage()->enabled());
    ASSERT_TRUE(until([&] { return view_->showing(); }));
    // The kept creative is put into a new texture object; the released one is not brought back to
    // life.
    EXPECT_NE(client_->appAd->image->texture, shown);
    EXPECT_EQ(server_->records("/api/app_get").size(), 2u);  // the hide fetched anew
    // The same creative is not downloaded or decoded again: the session keeps it.
    EXPECT_EQ(server_->records("/creatives/ad.png").size(), 1u);
    ASSERT_TRUE(client_->appAd->image->texture->pixels());
    // Four bytes per pixel: 300 x 250 x 4 = 300000 bytes, so the full picture is there again.
    EXPECT_EQ(client_->appAd->image->texture->pixels()->size(), 300u * 250u * 4u);
    // The ad fetched by the hide counts as an ad of its own and so reports its own impression.
    ASSERT_TRUE(until([&] { return server_->records("/api/app_statistics").size() == 2; }));
}

// A PNG header of the given size and bit depth and a few bytes of nothing after it:
// a few hundred bytes can name a picture of gigabytes.
std::string pngHeaderOnly(uint32_t w, uint32_t h, uint8_t bitDepth) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The length 4 is given because the text begins with zero bytes, at which a plain C string
    // would end.
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Width and height go in with the highest byte first. For 8192, which is 0x2000, the loop
    // writes 00 00 20 00.
    for (uint32_t v : {w, h})
        for (int k = 3; k >= 0; --k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
    b += static_cast<char>(bitDepth);
    b += std::string("\x06\0\0\0", 4);
    // Zeros stand where the checksum and the picture data would be, so nothing after the header
    // could be decoded.
    b += std::string(200, '\0');
    return b;
}

TEST_F(HouseAdTest, APictureTooLargeForTheCardIsRefusedFromItsHeaderAndNotFetchedAgain) {
    struct Case {
        const char* what;
        json creative;
        const char* why;
    };
    const std::string bomb = (dir_.path() / "bomb.png").string();
    std::ofstream(bomb, std::ios::binary) << pngHeaderOnly(8192, 8192, 16);
    const std::string wide = (dir_.path() / "wide.png").string();
    std::ofstream(wide, std::ios::binary) << pngHeaderOnly(4000, 1000, 8);
    for (const Case& c :
         {Case{"8192 x 8192 at 16 bits in a small file",
               {{"file", bomb}},
               "image too large: 8192 x 8192 pixels at 16 bits take 512.0 MiB decoded (at most 8.0 MiB)"},
          Case{"4000 x 1000",
               {{"file", wide}},
               "image too large: 4000 x 1000 pixels take 15.3 MiB decoded (at most 8.0 MiB)"}}) {
        SCOPED_TRACE(c.what);
        Log::clear();
        freshGame();
        const long decodes = Http::decodesDone();
        serve(config(success("{base}/creatives/ad.png", ""), {{"ad.png", c.creative}}));
        build();
        ASSERT_TRUE(until([&] { return server_->records("/creatives/ad.png").size() == 1; }));
        until([&] { return errorLines().size() >= 2; });
        ASSERT_TRUE(settle());
        auto errors = errorLines();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[1],
                  std::string("House-ad creative dropped (") + c.why + "): " + client_->appAd->mediaURL);
        EXPECT_EQ(Http::decodesDone(), decodes);  // nothing was decoded
        // The next ad of the same creative neither downloads it nor says so again.
        client_->FetchNewAd();
        ASSERT_TRUE(until([&] { return server_->records("/api/app_get").size() == 2; }));
        until([&] { return errorLines().size() >= 3; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(server_->records("/creatives/ad.png").size(), 1u);
        EXPECT_EQ(errorLines().size(), 3u);  // the second answer only
        EXPECT_FALSE(ready());
        world_.destroy(root_.get());
        frames(1);
        server_.reset();
    }
}

// The header order is lost in the services server's record (its library sorts them),
// so one raw loopback socket reads the request as it came off the wire.
TEST_F(HouseAdTest, AdRequestHeadersGoInTheirOrder) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string request;
    std::thread server([&] {
        int c = ::accept(listener, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        const char answer[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(c, answer, sizeof answer - 1, 0);
        ::close(c);
    });
    GameSettings::OverrideServices("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    build();
    const bool answered = until([&] { return !errorLines().empty(); });
    if (!answered) ::shutdown(listener, SHUT_RDWR);  // lets a waiting accept go
    server.join();
    ::close(listener);
    ASSERT_TRUE(answered);
    std::vector<size_t> at;
    for (const char* name : {"\r\npublisherID: ", "\r\ndeviceId: ", "\r\ncreative: native\r\n",
                             "\r\nplacementID: 4\r\n", "\r\nappPackage: "})
        at.push_back(request.find(name));
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NE(at[i], std::string::npos) << i << "\n" << request;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << request;
    EXPECT_EQ(request.rfind("GET /api/app_get HTTP/1.1\r\n", 0), 0u) << request;
}

TEST_F(HouseAdTest, WithoutAnAddressTheGameStaysOfflineAndSaysSoOnce) {
    GameSettings::OverrideServices("");
    build();
    build();
    ASSERT_TRUE(settle());
    int offline = 0;
    for (auto& l : Log::lines()) offline += l.text.find("House ads are offline") != std::string::npos;
    EXPECT_EQ(offline, 1);
    EXPECT_EQ(Http::of(world_).inFlight(), 0u);
    EXPECT_FALSE(ready());
}

}  // namespace
