// The house-ad client: asks the house-ad service which app to promote, downloads the
// promotion image into a sprite and reports the impression. It serves one view.
#pragma once
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "game/online/house_ad_records.h"
#include "game/online/placement_id.h"

class NativeAd;

class FetchHandler : public eng::Component {
public:
    // Creation: takes the view's publisher id and placement, then fetches.
    void Awake() override;

    // The current record once its image is ready; null before.
    std::shared_ptr<AppAd> GetAd() const;
    void FetchNewAd();

    // Waits 0.1 s, starts a new record and asks the ad endpoint for it.
    eng::Task FetechAd();
    // Downloads the record's image, makes its sprite and reports the impression.
    eng::Task LoadAd(std::shared_ptr<AppAd> ad);
    // The ad endpoint's answer: logs it (quoted short), and a "Success" fills the
    // record's addresses and code; true when its picture is then to be loaded.
    static bool TakeAnswer(const std::string& text, AppAd& ad);

    std::shared_ptr<AppAd> appAd;
    eng::Handle<NativeAd> nativeAd;

    const std::string& publisher() const { return publisherID; }
    PlacementID placement() const { return placementID; }

    // Pixels per world unit of the sprites made from downloaded images.
    static constexpr float kPixelsPerUnit = 72.0f;

private:
    std::string publisherID;
    PlacementID placementID = PlacementID::Exit;
};

// The media address of an answer: the image creative, else the video creative, each
// only when longer than 5 characters; empty when neither is.
std::string ChooseMediaURL(const App& app);
