/*
 * Fills the daily result panel from the current DailyRun whenever the panel is enabled, and copies
 * the result through a coroutine that reports the outcome on the same panel. A separate menu
 * component rereads the stored record about once a second. Both write through one helper, which
 * skips a missing label or unchanged words.
 */
#include "game/play/daily_result_view.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/common/daily.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/common/daily_words.h"

using namespace eng;
namespace w = texts::daily_words;

namespace {
void say(const Handle<Text>& label, const std::string& words) {
    if (Text* t = label.get(); t && t->text != words) t->text = words;
}
}  // namespace

void DailyResultView::OnEnable() {
    const DailyRun& run = DailyRun::current();
    std::string when = daily::DateText(run.day);
    if (!run.scored && !run.replaying) when += " · " + texts::tr(w::kPractice);
    say(date, when);
    // Stars light from the left: a run with 2 stars lights indexes 0 and 1 and darkens 2.
    for (int i = 0; i < 3; ++i)
        if (GameObject* s = stars[i].get())
            if (auto* img = s->getComponent<Image>()) img->sprite = i < run.stars ? lit : dark;
    // The time shown is the tick of the last tap, or 0 for a run without taps.
    const int ticks = run.taps.empty() ? 0 : run.taps.back().tick;
    say(line, run.won ? texts::fill(texts::tr(w::kWonLine),
                                    {{"time", daily::TimeText(ticks)},
                                     {"moves", daily::MovesText(static_cast<int>(run.taps.size()))}})
                      : texts::fill(texts::tr(w::kLostLine),
                                    {{"moves", daily::MovesText(static_cast<int>(run.taps.size()))}}));
    std::string words;
    // Replaying is tested first, so a replay shows its verdict even if the run is also marked
    // scored.
    if (run.replaying) {
        const daily::Verdict v = daily::ReplayVerdict(run);
        words = v.holds ? texts::tr(w::kHolds) : texts::tr(w::kDoesNotHold) + ": " + v.why;
        if (run.day != daily::Today())
            words += "\n" + texts::fill(texts::tr(w::kOtherDay), {{"date", daily::DateText(run.day)}});
    } else if (run.scored) {
        words = texts::tr(w::kScoredNote);
    } else {
        words = run.attempt == daily::Attempt::ClockBehind ? texts::tr(w::kClockBehindNote)
                                                           : texts::tr(w::kPracticeNote);
    }
    if (run.relaxed) words += "\n" + texts::tr(w::kRelaxedNote);
    say(note, words);
    // Clears the outcome of a copy made during an earlier showing.
    say(copyStatus, "");
    // A replay is someone else's result: there is nothing of the player's to copy.
    if (GameObject* b = copyButton.get()) b->setActive(!run.replaying);
}

void DailyResultView::Copy() { StartCoroutine(copyResult()); }

Task DailyResultView::copyResult() {
    using Status = PlatformResult::Status;
    // The text is built before the wait, so a later change to the current run cannot alter what is
    // copied.
    const std::string text = daily::ShareText(DailyRun::current().result());
    const PlatformResultPtr copied = world().backend().copyText(text);
    co_await copied->settled();
    switch (copied->status()) {
        case Status::Done:
            say(copyStatus, texts::tr(w::kCopied));
            break;
        case Status::Unavailable:
            say(copyStatus, texts::tr(w::kNoClipboard));
            break;
        // Every status other than done or unavailable counts as a failure; the reason goes to the
        // log and the player sees only the short message.
        default:
            Log::error("Daily: the result could not be copied (" + Log::quoted(copied->why()) + ")");
            say(copyStatus, texts::tr(w::kCopyFailed));
            break;
    }
}

void DailyMenuLine::Update() {
    const double now = world().time().realtimeSinceStartup;
    // Real time drives the refresh, so game time does not matter. With nextLook_ starting at 0 the
    // first Update refreshes too, and a new day shows about a second after it begins.
    if (now < nextLook_) return;
    nextLook_ = now + 1.0;
    refresh();
}

void DailyMenuLine::refresh() { say(label, daily::MenuLine(world().store(), daily::Today())); }
