// The house-ad client's records: the ad it holds and the ad endpoint's answer.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/types.h"

// The current ad of a house-ad client.
struct AppAd {
    std::string mediaURL;  // creative to download as the image; empty when none was named
    std::string clickURL;  // opened when the view is tapped
    std::string proCode;   // sent back with every statistics report
    eng::SpriteRef image;  // made from the downloaded picture
    bool ready = false;    // the image is downloaded and `image` is set

    // Ready, and its picture has not been released by a view since.
    bool showable() const { return ready && image && (!image->texture || !image->texture->released()); }
};

// The ad endpoint's answer, filled by exact key name; a missing key leaves its field empty.
struct App {
    std::string msg;
    std::string creative_video;
    std::string creative_img;
    std::string click_url;
    std::string pro_code;
};

// Nothing when the text is not a JSON object.
std::optional<App> ReadApp(const std::string& text);
