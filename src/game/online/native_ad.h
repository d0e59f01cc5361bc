// The house-ad view: shows its client's promotion image once it is ready, reports a
// tap to the house-ad service and opens the promoted app's address. Each hide drops
// the shown image and asks the client for a new ad.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui.h"
#include "game/online/placement_id.h"

class FetchHandler;

class NativeAd : public eng::Component {
public:
    NativeAd();

    std::string publisherID;  // the game's publisher id (a setting)
    PlacementID placementID = PlacementID::Exit;

    void Awake() override;      // creation: looks up the icon and hides it
    void OnEnable() override;   // shown
    void Update() override;     // takes the image once the record is ready
    void OnDisable() override;  // hidden: drops the image, fetches anew
    void OnDestroy() override;

    // The pointer-click notification of the view's object.
    void OnPointerClick();
    // Hides the icon and releases the shown image's texture.
    void Destroy();
    eng::Task ReportClick();

    eng::Handle<FetchHandler> _handler;

    // What the view holds (tests and the card read them).
    const std::string& shownClickURL() const { return clickURL; }
    const std::string& shownProCode() const { return proCode; }
    eng::Image* iconImage() const { return icon.get(); }
    bool showing() const { return icon && icon->enabled(); }

private:
    void lookUpIcon();
    void takeImage();

    std::string clickURL;
    std::string proCode;
    eng::Handle<eng::Image> icon;
};
