// What became of a share, a copy to the clipboard or a read from it, which a platform may know only
// later: the browser's clipboard and share sheet answer from a promise.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/task.h"

namespace eng {

class PlatformResult {
public:
    enum class Status {
        Pending,      // not known yet
        Done,         // the text is on the clipboard, or the share sheet took it
        Cancelled,    // the player closed the share sheet: nothing to tell them
        Failed,       // it was tried and did not work (`why` says how, for the log)
        Unavailable,  // this platform has no such thing (no share sheet, no clipboard)
    };

    static std::shared_ptr<PlatformResult> pending() { return std::make_shared<PlatformResult>(); }
    static std::shared_ptr<PlatformResult> settledAs(Status status, std::string why = {}) {
        auto r = pending();
        r->settle(status, std::move(why));
        return r;
    }

    // Settled once, on the main thread (between frames, or inside one); a later call
    // changes nothing, so a late second answer cannot turn a failure into a success.
    void settle(Status status, std::string why = {}) {
        if (status_ != Status::Pending || status == Status::Pending) return;
        status_ = status;
        why_ = std::move(why);
        *done_ = true;
    }

    // Done with a text read from the platform (the clipboard's).
    void settleWithText(std::string text) {
        if (status_ != Status::Pending) return;
        text_ = std::move(text);
        settle(Status::Done);
    }

    Status status() const { return status_; }
    bool isPending() const { return status_ == Status::Pending; }
    const std::string& why() const { return why_; }
    // What a read gave (empty for anything else).
    const std::string& text() const { return text_; }
    // `co_await result->settled();` in a sequence: returns once the result is known.
    WaitUntilDone settled() const { return {done_}; }

private:
    Status status_ = Status::Pending;
    std::string why_;
    std::string text_;
    std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

using PlatformResultPtr = std::shared_ptr<PlatformResult>;

}  // namespace eng
