#include "app/automation/Automation.h"

namespace vex {
AutomationResult RunAutomationScript(Engine&, const std::string&) { return {false, "automation not built yet"}; }
}  // namespace vex
