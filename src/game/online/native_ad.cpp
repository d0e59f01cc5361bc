/*
 * Polls the fetch handler's current record until it is showable, then copies its sprite, address
 * and code into the view. The icon's enabled flag steers the rest: Update takes an image only
 * while it is off, and a tap counts only while it is on. Hiding the view turns it off and starts
 * the next fetch on the handler.
 */
#include "game/online/native_ad.h"

#include "engine/http.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/common/game_settings.h"
#include "game/common/links.h"
#include "game/online/fetch_handler.h"
#include "game/online/online_services.h"

using namespace eng;

NativeAd::NativeAd() : publisherID(GameSettings::Current().publisherId) {}

void NativeAd::lookUpIcon() {
    icon = Handle<Image>(gameObject().getComponent<Image>());
    if (icon) icon->setEnabled(false);
}

void NativeAd::takeImage() {
    FetchHandler* handler = _handler.get();
    if (!handler || !icon) return;
    const std::shared_ptr<AppAd>& ad = handler->appAd;
    if (!ad || !ad->showable()) return;
    // Copied rather than read at the tap, so address and code still belong to the picture on
    // screen after the handler has started another record.
    clickURL = ad->clickURL;
    proCode = ad->proCode;
    icon->sprite = ad->image;
    icon->setEnabled(true);
}

void NativeAd::Awake() { lookUpIcon(); }

void NativeAd::OnEnable() {
    lookUpIcon();
    takeImage();
}

void NativeAd::Update() {
    if (icon && !icon->enabled()) takeImage();
}

void NativeAd::OnDisable() {
    // The handler keeps the old record for the fetch's first 0.1 s. Releasing the shown texture
    // makes that record unshowable, so a view enabled again in that time does not take it back.
    Destroy();
    if (FetchHandler* handler = _handler.get()) handler->StartCoroutine(handler->FetechAd());
}

void NativeAd::OnDestroy() { Destroy(); }

void NativeAd::OnPointerClick() {
    if (!icon || !icon->enabled()) return;
    // The second click of a double click: the ad is opening already and was counted.
    if (links::IsRepeat(clickURL)) return;
    StartCoroutine(ReportClick());
    links::Open(clickURL);
}

void NativeAd::Destroy() {
    Image* image = icon.get();
    if (!image) return;
    image->setEnabled(false);
    if (image->sprite && image->sprite->texture) image->sprite->texture->release();
}

Task NativeAd::ReportClick() {
    const std::string base = online::HouseAdBaseUrl();
    if (base.empty()) co_return;
    auto report = Http::of(world()).get(base + "/api/app_statistics",
                                        online::StatisticsHeaders(publisherID, "click", proCode),
                                        online::TextOptions());
    co_await report->wait();
    Log::error(report->ok() ? Log::quoted(report->text()) : "ERROR: " + report->error());
}
