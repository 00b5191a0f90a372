// The animator: parameters, transitions, state playback, events, root motion.
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace vex {

// Runs a controller's state machine for one object: Step first lets stepStates choose a
// transition, work out root motion and advance the playing states, then has applyPose hand the
// resulting times to the pose player. Parameters of every type live as floats in one vector,
// indexed by parameter id, which transition conditions and root-motion terms read. State times are
// seconds that are not wrapped at the clip's end, so time divided by length also counts loops. The
// values, ids and state indices belong to the controller in built_; ensureParams compares it with
// the assigned asset and starts over when they differ.
VEX_COMPONENT(Animator, Component) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.field("avatar", &Animator::avatar);
    t.field("ragdoll", &Animator::ragdoll);
    t.method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
    t.method("ResetTrigger", &Animator::ResetTrigger);
    t.method("Rebind", &Animator::Rebind);
    t.method("currentStateName", &Animator::currentStateName);
}

namespace {
// name() returns a reference, so the empty case needs a string that outlives the call.
const std::string kEmpty;

// A critically damped approach of `target` (the classic game smoothing spring).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0.0f) return current;
    // Keeps the division below finite when the smoothing time is zero or tiny.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0.0f) == (out > target)) {  // no overshoot
        out = target;
        velocity = 0.0f;
    }
    return out;
}
}  // namespace

const std::string& AnimatorStateInfo::name() const { return state ? state->name : kEmpty; }

// On failure the previous controller stays in place and keeps playing. When the asset is the one
// already bound, ensureParams sees the same pointer and keeps the parameter values and the current
// state.
bool Animator::setController(const std::string& name) {
    std::string err;
    auto asset = AnimatorControllers::Load(name, &err);
    if (!asset) {
        Log::Line(LogTag::Content, err);
        return false;
    }
    controller.name = name;
    controller.asset = std::move(asset);
    ensureParams();
    return true;
}

// Called lazily by the entry points because `controller` is a public field that can be assigned at
// any time. A change of asset, including to none, resets all playback through Rebind.
void Animator::ensureParams() {
    const AnimatorController* c = controller.asset.get();
    if (c == built_) return;
    built_ = c;
    Rebind();
}

// values_ and dampSpeed_ must keep the same length, since one id indexes both. Without a
// controller both stay empty and the state is -1, so the by-index setters ignore every id and
// stepping does nothing.
void Animator::Rebind() {
    const AnimatorController* c = built_;
    values_.clear();
    dampSpeed_.clear();
    inTransition_ = false;
    next_ = {};
    current_ = {};
    if (!c) return;
    for (auto& p : c->parameters) values_.push_back(p.defaultValue);
    dampSpeed_.assign(values_.size(), 0.0f);
    current_.state = c->defaultState;
}

void Animator::Awake() { ensureParams(); }

// The const_cast lets a lookup bind a newly assigned controller first. An id is an index into that
// controller's parameters, so a cached id must be looked up again after the controller changes.
int Animator::ParameterId(const std::string& name) const {
    const_cast<Animator*>(this)->ensureParams();
    return built_ ? built_->parameterIndex(name) : -1;
}

int Animator::resolve(const std::string& name) const {
    const int id = ParameterId(name);
    // insert().second is true only the first time a name is added, which limits the log to one
    // line per name. States and events share this set under the prefixes \"state:\" and
    // \"event:\", so equal names do not silence each other.
    if (id < 0 && warned_.insert(name).second) {
        const std::string owner = ObjectPath(gameObject());
        Log::Line(LogTag::Content, "Animator on '" + owner + "': parameter '" + name + "' does not exist" +
                                       (built_ ? " in controller '" + built_->name + "'" : " (no controller)"));
    }
    return id;
}

void Animator::SetBool(int id, bool value) {
    if (id >= 0 && static_cast<size_t>(id) < values_.size()) values_[static_cast<size_t>(id)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
    return id >= 0 && static_cast<size_t>(id) < values_.size() && values_[static_cast<size_t>(id)] != 0.0f;
}
float Animator::GetFloat(int id) const {
    return id >= 0 && static_cast<size_t>(id) < values_.size() ? values_[static_cast<size_t>(id)] : 0.0f;
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    if (id < 0 || static_cast<size_t>(id) >= values_.size()) return;
    auto i = static_cast<size_t>(id);
    // Setting a value directly also drops the spring's velocity; otherwise a later damped call
    // would start with leftover motion.
    if (dampTime <= 0.0f) {
        values_[i] = value;
        dampSpeed_[i] = 0.0f;
    } else {
        values_[i] = SmoothDamp(values_[i], value, dampSpeed_[i], dampTime, deltaTime);
    }
}

void Animator::SetBool(const std::string& name, bool value) { SetBool(resolve(name), value); }
bool Animator::GetBool(const std::string& name) const { return GetBool(resolve(name)); }
void Animator::SetFloat(const std::string& name, float value) { SetFloat(resolve(name), value, 0.0f, 0.0f); }
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    SetFloat(resolve(name), value, dampTime, deltaTime);
}
float Animator::GetFloat(const std::string& name) const { return GetFloat(resolve(name)); }
void Animator::SetInteger(const std::string& name, int value) {
    SetFloat(resolve(name), static_cast<float>(value), 0.0f, 0.0f);
}
int Animator::GetInteger(const std::string& name) const {
    // Rounds rather than truncates, so a float value of 2.6 reads as 3.
    return static_cast<int>(std::lround(GetFloat(resolve(name))));
}
// A trigger is stored like a bool; it stays set until startTransition consumes it or ResetTrigger
// clears it.
void Animator::SetTrigger(const std::string& name) { SetBool(resolve(name), true); }
void Animator::ResetTrigger(const std::string& name) { SetBool(resolve(name), false); }

AnimatorStateInfo Animator::infoOf(const Playing& p) const {
    AnimatorStateInfo info;
    if (!built_ || p.state < 0) return info;
    const AnimatorStateDef& s = built_->states[static_cast<size_t>(p.state)];
    // Points into the controller asset, so the info must not be kept beyond the life of that
    // controller.
    info.state = &s;
    info.length = s.length;
    info.loop = s.loop;
    info.speed = s.speed;
    info.normalizedTime = p.time / s.length;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    const_cast<Animator*>(this)->ensureParams();
    return infoOf(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    return inTransition_ ? infoOf(next_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int) const { return inTransition_; }

// Drops any running fade and leaves parameters alone, so triggers already set can still cause a
// transition on the next step. The start time is in seconds: 0.5 in a state of length 2 starts at
// 1.
bool Animator::Play(const std::string& stateName, int, float normalizedTime) {
    ensureParams();
    if (!built_) return false;
    const int s = built_->stateIndex(stateName);
    if (s < 0) {
        if (warned_.insert("state:" + stateName).second)
            Log::Line(LogTag::Content,
                      "Animator on '" + ObjectPath(gameObject()) + "': state '" + stateName + "' does not exist");
        return false;
    }
    inTransition_ = false;
    current_.state = s;
    current_.time = normalizedTime * built_->states[static_cast<size_t>(s)].length;
    return true;
}

// All conditions must hold; an empty list holds at once, which lets a transition depend on its
// exit time alone. Equals and NotEqual compare floats exactly, which suits whole numbers and
// bools.
bool Animator::conditionsHold(const AnimatorTransitionDef& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = values_[static_cast<size_t>(c.param)];
        switch (c.mode) {
            case ConditionMode::If:
            case ConditionMode::Trigger:
                if (v == 0.0f) return false;
                break;
            case ConditionMode::IfNot:
                if (v != 0.0f) return false;
                break;
            case ConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case ConditionMode::Equals:
                if (v != c.threshold) return false;
                break;
            case ConditionMode::NotEqual:
                if (v == c.threshold) return false;
                break;
        }
    }
    return true;
}

void Animator::startTransition(const AnimatorTransitionDef& t) {
    // Consumes the triggers this transition tested, so one SetTrigger causes one transition.
    // Triggers tested only by other transitions stay set.
    for (const AnimatorCondition& c : t.conditions)
        if (built_->parameters[static_cast<size_t>(c.param)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(c.param)] = 0.0f;
    // A zero duration switches at once and never sets inTransition_, so the blend in stepStates
    // never divides by zero.
    if (t.duration <= 0.0f) {
        current_ = {t.to, 0.0f};
        inTransition_ = false;
        return;
    }
    next_ = {t.to, 0.0f};
    transitionElapsed_ = 0.0f;
    transitionDuration_ = t.duration;
    inTransition_ = true;
}

// Fires the events in the interval after fromNt up to and including toNt, so adjoining steps
// neither repeat nor lose one. In a looping state going from 0.9 to 1.1, cycles 0 and 1 are
// checked: an event at 0.05 gives 0.05, already past, and 1.05, which fires.
void Animator::fireEvents(int state, float fromNt, float toNt) {
    const AnimatorStateDef& s = built_->states[static_cast<size_t>(state)];
    if (s.events.empty() || toNt <= fromNt) return;
    const float firstCycle = s.loop ? std::floor(fromNt) : 0.0f;
    const float lastCycle = s.loop ? std::floor(toNt) : 0.0f;
    for (float cycle = firstCycle; cycle <= lastCycle; cycle += 1.0f) {
        for (const AnimatorEventDef& e : s.events) {
            const float at = cycle + e.time;
            // An event at time 0 fires when the state is entered.
            const bool after = at > fromNt || (fromNt == 0.0f && at == 0.0f);
            if (!after || at > toNt) continue;
            bool called = false;
            // Only the first component whose type has the method receives the event.
            for (auto& c : gameObject().components()) {
                if (!c->type()) continue;
                if (const MethodInfo* m = c->type()->findMethod(e.method)) {
                    m->call(*c, e.arg);
                    called = true;
                    break;
                }
            }
            if (!called && warned_.insert("event:" + e.method).second)
                Log::Line(LogTag::Content, "Animator on '" + ObjectPath(gameObject()) + "': event '" + e.method +
                                               "' of state '" + s.name + "' has no receiver");
            if (!built_) return;  // a receiver may have removed the controller
        }
    }
}

void Animator::advance(Playing& p, float dt) {
    const AnimatorStateDef& s = built_->states[static_cast<size_t>(p.state)];
    const float before = p.time / s.length;
    p.time += dt * s.speed;
    const float after = p.time / s.length;
    fireEvents(p.state, before, after);
}

float Animator::termValue(const RootMotionTerm& term) const {
    float v = term.constant;
    if (term.param >= 0) v += term.scale * values_[static_cast<size_t>(term.param)];
    return v;
}

Vector3 Animator::rootVelocity(int state) const {
    const AnimatorStateDef& s = built_->states[static_cast<size_t>(state)];
    if (!s.forward.active()) return Vector3(0);
    const Playing& p = state == current_.state ? current_ : next_;
    if (!s.loop && p.time >= s.length) return Vector3(0);  // a finished clip holds its last pose
    return Vector3(0, 0, termValue(s.forward) * s.speed);
}

float Animator::rootTurn(int state) const {
    const AnimatorStateDef& s = built_->states[static_cast<size_t>(state)];
    if (!s.turn.active()) return 0.0f;
    const Playing& p = state == current_.state ? current_ : next_;
    if (!s.loop && p.time >= s.length) return 0.0f;
    return termValue(s.turn) * s.speed;
}

// The pose comes second so that it shows the state times and fade weight this step has just
// produced.
void Animator::Step(float dt) {
    stepStates(dt);
    applyPose(dt);
}

std::string Animator::currentStateName() const { return GetCurrentAnimatorStateInfo(0).name(); }

const PosePlayer& Animator::pose() {
    ensureParams();
    pose_.bind(gameObject(), avatar, built_);
    return pose_;
}

void Animator::applyPose(float dt) {
    // Ragdoll mode stops only the posing; states, events and root motion go on in stepStates.
    if (ragdoll || !built_ || current_.state < 0) return;
    if (!pose_.bind(gameObject(), avatar, built_)) return;
    PosePlayer::Frame f;
    f.current = {current_.state, current_.time / built_->states[static_cast<size_t>(current_.state)].length};
    if (inTransition_ && next_.state >= 0) {
        f.next = {next_.state, next_.time / built_->states[static_cast<size_t>(next_.state)].length};
        f.nextWeight = transitionDuration_ > 0.0f ? transitionElapsed_ / transitionDuration_ : 1.0f;
    }
    f.values = &values_;
    f.dt = dt * speed;
    pose_.apply(f);
}

void Animator::stepStates(float dt) {
    ensureParams();
    // Cleared before the early returns, so a step that ends early reports no motion instead of the
    // last step's.
    deltaPosition_ = Vector3(0);
    deltaRotation_ = math::Identity();
    velocity_ = Vector3(0);
    if (!built_ || current_.state < 0) return;
    const float sdt = dt * speed;

    // No new transition starts during a fade; a trigger set meanwhile waits until the fade ends.
    // List order is priority, because the first match wins.
    if (!inTransition_) {
        for (const AnimatorTransitionDef& t : built_->transitions) {
            if (t.from == AnimatorTransitionDef::kAnyState) {
                // Without this an any-state transition whose conditions stay true would restart
                // its own target state again and again.
                if (t.to == current_.state && !t.canTransitionToSelf) continue;
            } else if (t.from != current_.state) {
                continue;
            }
            // Time is not wrapped, so an exit time of 0.9 stays passed in later loops as well.
            if (t.hasExitTime &&
                current_.time / built_->states[static_cast<size_t>(current_.state)].length < t.exitTime)
                continue;
            if (!conditionsHold(t)) continue;
            startTransition(t);
            break;
        }
    }

    // Root motion of this step, blended across a transition.
    Vector3 localVel = rootVelocity(current_.state);
    float turn = rootTurn(current_.state);
    if (inTransition_) {
        // Uses the elapsed time before this step's advance, so a fade starts at weight 0. At 0.1
        // of 0.25 seconds w is 0.4, and forward speeds 2 and 4 blend to 2.8.
        const float w = math::Clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f);
        localVel = localVel * (1.0f - w) + rootVelocity(next_.state) * w;
        turn = turn * (1.0f - w) + rootTurn(next_.state) * w;
    }

    const int stateBefore = current_.state;
    advance(current_, sdt);
    if (!built_ || current_.state != stateBefore) return;  // an event changed the animator
    if (inTransition_) {
        advance(next_, sdt);
        transitionElapsed_ += sdt;
        if (transitionElapsed_ >= transitionDuration_) {
            // The target keeps the time it gained while fading in, so its clip continues without a
            // jump.
            current_ = next_;
            next_ = {};
            inTransition_ = false;
        }
    }

    Transform& tr = transform();
    // The local velocity already includes each state's speed; here it gains the animator's speed
    // and the object's facing. It is then multiplied by plain dt, as sdt would count the speed
    // twice.
    velocity_ = tr.rotation() * localVel * speed;
    deltaPosition_ = velocity_ * dt;
    deltaRotation_ = math::AngleAxis(turn * sdt, Vector3(0, 1, 0));

    AnimatorMoveListener* listener = nullptr;
    for (auto& c : gameObject().components())
        if (c.get() != this && c->enabled() && (listener = ComponentAs<AnimatorMoveListener>(c.get()))) break;
    if (listener) {
        listener->OnAnimatorMove(*this);
    } else if (applyRootMotion) {
        tr.setPosition(tr.position() + deltaPosition_);
        tr.setRotation(deltaRotation_ * tr.rotation());
    }
}

void Animator::Update() { Step(time().deltaTime); }

}  // namespace vex
