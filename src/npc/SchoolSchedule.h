// The school day's timetable, beside the clock on "AI_InitStuffRoutine": from
// each entry's time of day on, the pupils walk to the spots of one place (a
// classroom, the corridor, the hall at lunch) and the teachers to another.
// A place is a scene object whose children are the spots; the people of a
// group take them in turn. Only people free to walk go: active, alive, their
// navigation agent on, not seated, not following the player, not handcuffed.
// Anybody who becomes free later in the period (a late arrival) goes to the
// period's place then; one already sent for the period is not sent again, so
// a talk that stops or sends someone keeps its say until the next period.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace vex {

class SchoolSchedule : public Component {
public:
    std::vector<int> startMinutes;           // game minutes since midnight, ascending
    std::vector<std::string> pupilPlaces;    // per entry: the pupils' place (object path)
    std::vector<std::string> teacherPlaces;  // per entry: the teachers' place
    std::vector<Ref<GameObject>> pupils;
    std::vector<Ref<GameObject>> teachers;

    void Start() override;
    void Update() override;

    // The entry in force at this time of day; -1 before the first.
    int entryAt(int hour, int minute) const;
    // The entry in force now by the clock beside it; -1 without a clock.
    int currentEntry() const;
    // The spot person `index` of a group walks to in a place; null when the place is missing or empty.
    GameObject* spotFor(const std::string& place, size_t index) const;
    // Sends whoever of both groups is free and not yet sent for the current entry.
    void sendFree();

private:
    void sendGroup(const std::vector<Ref<GameObject>>& group, const std::vector<std::string>& places, int entry,
                   std::vector<int>& sent);
    std::vector<int> pupilSent_, teacherSent_;  // the entry each person was last sent for
    bool warned_ = false;
};

}  // namespace vex
