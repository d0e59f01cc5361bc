// The version checker: one per process, surviving scene loads. It turns the
// installed version and the version endpoint's answer into version numbers and
// tells whether a newer version has been published.
#pragma once
#include <cstdint>
#include <string>

#include "engine/http.h"
#include "engine/object.h"
#include "engine/task.h"

class VersionManager : public eng::Component {
public:
    std::string installedVersionString;
    std::string onlineVersionString;
    int32_t installedVersion = 0;
    int32_t onlineVersion = 0;
    bool parsingFailed = false;
    bool onlineVersionFetched = false;

    // The game-wide checker (registered in the game's context); makes one (an object
    // named "VersionManager" that survives scene loads) when there is none.
    static VersionManager& Instance();

    // The online version was fetched and every part of both strings was a number.
    bool HasReliableInfo() const { return !parsingFailed && onlineVersionFetched; }
    bool UpdateAvailable() const { return installedVersion < onlineVersion; }

    void Awake() override;
    // The check begins in the checker's first frame.
    void Start() override;

    // "1.2.3" -> 123: every part that reads as a 32-bit integer (white space
    // around allowed) makes the number ten times larger and adds itself, with
    // 32-bit wrap-around; a part that does not sets `failed` and is skipped.
    static int32_t VersionNumber(const std::string& version, bool& failed);

    // Steps 6 and 7 of a pass: an answer longer than one character is the published
    // version; then the "Online Version" line.
    void TakeAnswer(const std::string& text);
    // Seconds to wait after the n-th failure in a row (n from 1): 3 s for the first
    // few, then doubling up to five minutes.
    static double RetryDelay(int failures);
    // A failure that asking again cannot mend: a refused address or a 4xx other than
    // 408, 425 and 429.
    static bool IsPermanent(const eng::HttpRequest& request);

private:
    eng::Task Check();
    static eng::Handle<VersionManager>& _instance();
};
