/*
 * Checks each exchange against the queued faults in order and returns a copy of the first one that
 * applies. A fault with a positive `times` counts down on each hit and leaves the list when it
 * reaches zero. Faults with any other count stay for good.
 */
#include "sim/faults.h"

#include "sim/macro_store.h"

namespace sim {

namespace {

constexpr int LL_IDENTIFY = 'i';

bool matches(const Fault &f, const Exchange &e) {
    if (f.kind == FaultKind::StuckBusy)
        return false;
    // The identify replies only exist for the identify request.
    if ((f.kind == FaultKind::NotReady || f.kind == FaultKind::Absent) &&
        (e.traffic != Traffic::Binary || e.command != LL_IDENTIFY))
        return false;
    if (f.traffic != Traffic::Any && f.traffic != e.traffic)
        return false;
    // Command lines match only by a case-insensitive prefix of `line`. A fault that names a module
    // or command never hits a line.
    if (e.traffic == Traffic::Line)
        return f.module < 0 && f.command < 0 && upper(e.text).rfind(upper(f.line), 0) == 0;
    if (!f.line.empty())
        return false;
    return (f.module < 0 || f.module == e.device) && (f.command < 0 || f.command == e.command);
}

} // namespace

std::optional<Fault> FaultList::take(const Exchange &e) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!matches(*it, e))
            continue;
        Fault hit = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return hit;
    }
    return std::nullopt;
}

} // namespace sim
