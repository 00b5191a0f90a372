// The school timetable; see SchoolSchedule.h.
#include "npc/SchoolSchedule.h"

#include <algorithm>

#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/InitStuffRoutineStorymodeOnly.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

// Sends two groups of NPCs to spots in the scene by the time of day. Each Update turns the
// neighbouring clock's time into an entry number and offers that entry to both groups. pupilSent_
// and teacherSent_ run parallel to the people lists and hold the last entry handled for each
// person. Someone who is not free is therefore tried again next frame, while someone already
// handled is left alone until the entry changes.
VEX_COMPONENT(SchoolSchedule, Component) {
    t.field("startMinutes", &SchoolSchedule::startMinutes);
    t.field("pupilPlaces", &SchoolSchedule::pupilPlaces);
    t.field("teacherPlaces", &SchoolSchedule::teacherPlaces);
    t.field("pupils", &SchoolSchedule::pupils);
    t.field("teachers", &SchoolSchedule::teachers);
}

namespace {

// An NPC seated by SittingColliderLogic fails here through the pose flags. The component checks
// come first because the later tests read through those pointers.
bool freeToWalk(GameObject& npc) {
    if (!npc.activeInHierarchy()) return false;
    auto* ai = npc.GetComponent<AI>();
    auto* m = npc.GetComponent<ThirdPersonCharacter>();
    auto* agent = npc.GetComponent<NavMeshAgent>();
    if (!ai || !m || !agent || ai->iAmKnockedOut || !agent->isActiveAndEnabled()) return false;
    const AIVariables& v = m->aiVariables;
    const bool seated = m->m_SitPose1 || m->m_SitPose2 || m->m_SitPose3 || m->m_TiedSitPose ||
                        m->m_TiedSitPoseLegSpread || v.sitPoseTiedUpOnChair;
    return !seated && !v.isFollwoing && !v.isArrested;
}

}  // namespace

void SchoolSchedule::Start() {
    pupilSent_.assign(pupils.size(), -1);
    teacherSent_.assign(teachers.size(), -1);
    if (pupilPlaces.size() != startMinutes.size() || teacherPlaces.size() != startMinutes.size())
        Log::Line(LogTag::Content, "SchoolSchedule on '" + gameObject().name() +
                                       "': every entry needs a time, a pupils' place and a teachers' place");
}

int SchoolSchedule::entryAt(int hour, int minute) const {
    const int now = hour * 60 + minute;
    // The shortest list sets the limit, so a returned entry is a valid index into both place
    // lists. With starts 480, 540 and 720, 9:30 is minute 570 and gives entry 1; 7:00 is minute
    // 420 and gives -1.
    const size_t n = std::min({startMinutes.size(), pupilPlaces.size(), teacherPlaces.size()});
    int found = -1;
    for (size_t i = 0; i < n; ++i)
        if (startMinutes[i] <= now) found = static_cast<int>(i);
    return found;
}

int SchoolSchedule::currentEntry() const {
    const auto* clock = GetComponent<InitStuffRoutineStorymodeOnly>();
    return clock ? entryAt(clock->hour, clock->minute) : -1;
}

GameObject* SchoolSchedule::spotFor(const std::string& place, size_t index) const {
    GameObject* p = engine().Find(place);
    if (!p || p->transform().childCount() == 0) return nullptr;
    // Spots are shared once they run out: with 5 spots, person 7 gets spot 2. The zero check above
    // also protects this remainder.
    return &p->transform().GetChild(static_cast<int>(index % p->transform().childCount()))->gameObject();
}

void SchoolSchedule::Update() { sendFree(); }

void SchoolSchedule::sendFree() {
    const int entry = currentEntry();
    if (entry < 0) return;
    // Covers lists that grew after Start: new people begin at -1 and count as not yet sent.
    // Records go by position, so reordering a list would mix them up.
    pupilSent_.resize(pupils.size(), -1);
    teacherSent_.resize(teachers.size(), -1);
    sendGroup(pupils, pupilPlaces, entry, pupilSent_);
    sendGroup(teachers, teacherPlaces, entry, teacherSent_);
}

void SchoolSchedule::sendGroup(const std::vector<Ref<GameObject>>& group, const std::vector<std::string>& places,
                               int entry, std::vector<int>& sent) {
    const std::string& place = places[static_cast<size_t>(entry)];
    for (size_t i = 0; i < group.size(); ++i) {
        GameObject* npc = group[i].get();
        if (!npc || sent[i] == entry || !freeToWalk(*npc)) continue;
        GameObject* spot = spotFor(place, i);
        if (!spot) {
            if (!warned_)
                Log::Line(LogTag::Content, "SchoolSchedule: the place '" + place + "' is missing or has no spots");
            warned_ = true;
            // Marked as handled although nobody moved, so the missing place is not searched for
            // again every frame of the period.
            sent[i] = entry;
            continue;
        }
        if (auto* driver = npc->GetComponent<AICharacterControl>()) driver->SetTarget(spot);
        sent[i] = entry;
    }
}

}  // namespace vex
