#pragma once
// Animation controller of a character: named bool, float, int and trigger
// parameters and the state it was last told to play. Headless it only keeps
// the values and a record of the calls; a renderer reads the parameters to
// pose its model.
#include <map>
#include <string>

#include "platform/engine/component.h"
#include "platform/media/record_log.h"

namespace st {

class Animator : public Component {
public:
    enum class CallKind { Bool, Float, Int, Trigger, ResetTrigger, Play };
    struct Call {
        CallKind kind;
        std::string name;
        float value = 0;  // the bool as 0/1, the float, the int
        double time = 0;  // game time of the call
    };

    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    // A trigger stays set until a transition (or a reader) consumes it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void play(const std::string& stateName);

    // Parameters that were never set read as false / 0.
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;
    bool isTriggerSet(const std::string& name) const;
    // Returns whether the trigger was set, and clears it.
    bool consumeTrigger(const std::string& name);
    const std::string& currentState() const { return state_; }

    float speed = 1;

    const RecordLog<Call>& calls() const { return calls_; }
    int countCalls(CallKind kind, const std::string& name) const;

private:
    void record(CallKind kind, const std::string& name, float value);

    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> triggers_;
    std::string state_;
    RecordLog<Call> calls_;
};

}  // namespace st
