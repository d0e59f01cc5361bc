#include "game/online/fetch_handler.h"

#include <cstdio>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/online/native_ad.h"
#include "game/online/online_services.h"

using namespace eng;

std::string ChooseMediaURL(const App& app) {
    if (app.creative_img.size() > 5) return app.creative_img;
    if (app.creative_video.size() > 5) return app.creative_video;
    return {};
}

void FetchHandler::Awake() {
    if (NativeAd* view = nativeAd.get()) {
        publisherID = view->publisherID;
        placementID = view->placementID;
    }
    StartCoroutine(FetechAd());
}

std::shared_ptr<AppAd> FetchHandler::GetAd() const { return appAd && appAd->showable() ? appAd : nullptr; }

void FetchHandler::FetchNewAd() { StartCoroutine(FetechAd()); }

Task FetchHandler::FetechAd() {
    co_await WaitForSeconds{0.1};
    // Each fetch fills the record it made. A later fetch that replaced it meanwhile
    // wins: this one's answer then is only logged, so an image never ends up paired
    // with another promotion's click address.
    auto ad = std::make_shared<AppAd>();
    appAd = ad;

    const std::string base = online::HouseAdBaseUrl();
    if (base.empty()) co_return;
    HttpHeaders headers = {{"publisherID", publisherID},
                           {"deviceId", online::DeviceId()},
                           {"creative", "native"},
                           {"placementID", std::to_string(static_cast<int>(placementID))},
                           {"appPackage", online::AppPackage()}};
    auto request = Http::of(world()).get(base + "/api/app_get", std::move(headers), online::TextOptions());
    co_await request->wait();
    if (!request->ok()) {
        Log::error("ERROR: " + request->error());
        co_return;
    }
    // A later fetch that replaced the record meanwhile wins: this answer is only logged.
    AppAd answer;
    if (!TakeAnswer(request->text(), answer) || appAd != ad) co_return;
    ad->mediaURL = answer.mediaURL;
    ad->clickURL = answer.clickURL;
    ad->proCode = answer.proCode;
    StartCoroutine(LoadAd(ad));
}

bool FetchHandler::TakeAnswer(const std::string& text, AppAd& ad) {
    Log::error(Log::quoted(text));
    std::optional<App> app = ReadApp(text);
    if (!app || app->msg != "Success") return false;
    ad.mediaURL = ChooseMediaURL(*app);
    ad.clickURL = app->click_url;
    ad.proCode = app->pro_code;
    return true;
}

Task FetchHandler::LoadAd(std::shared_ptr<AppAd> ad) {
    if (ad->mediaURL.empty()) co_return;
    // Each ad shows a copy of the kept picture: its view releases the copy when hidden
    // (and the pixels are shared, not copied).
    TextureRef texture;
    if (const online::Creative* kept = online::FindCreative(ad->mediaURL)) {
        if (!kept->picture) co_return;  // turned down earlier this session; said so then
        texture = std::make_shared<Texture>(*kept->picture);
    } else {
        // One download an address: a second card asking meanwhile waits for the first's.
        std::shared_ptr<HttpRequest> download = online::CreativeOnItsWay(ad->mediaURL);
        if (!download) {
            download = Http::of(world()).getImage(ad->mediaURL, {}, online::ImageOptions());
            online::CreativeSetOff(ad->mediaURL, download);
        }
        co_await download->wait();
        if (const online::Creative* kept = online::FindCreative(ad->mediaURL)) {
            // The other asker took the answer first (and said why, if it was turned down).
            if (!kept->picture) co_return;
            texture = std::make_shared<Texture>(*kept->picture);
        } else if (!download->ok() || !download->texture()) {
            // A failure on the way stays quiet, as before, and is tried again next time; a
            // picture the client's rules turned down says why, once, or a broken campaign
            // would look like a quiet network.
            if (download->refused()) {
                Log::error("House-ad creative dropped (" + download->error() +
                           "): " + Log::quoted(ad->mediaURL));
                online::KeepCreative(ad->mediaURL, {nullptr, download->error()});
            }
            co_return;
        } else {
            online::KeepCreative(ad->mediaURL, {download->texture(), {}});
            texture = std::make_shared<Texture>(*download->texture());
        }
    }
    // Replaced meanwhile: nobody can show this picture any more.
    if (appAd != ad) co_return;

    ad->image = Sprite::create(texture, Rect{0, 0, float(texture->width()), float(texture->height())},
                               {0.5f, 0.5f}, kPixelsPerUnit);
    ad->ready = true;

    auto report = Http::of(world()).get(online::HouseAdBaseUrl() + "/api/app_statistics",
                                        online::StatisticsHeaders(publisherID, "impression", ad->proCode),
                                        online::TextOptions());
    co_await report->wait();
    Log::error(report->ok() ? Log::quoted(report->text()) : "ERROR: " + report->error());
    co_await NextFrame{};
}
