// macOS only: keeps the display awake with an IOKit power assertion.

#include "keep_awake_plugin.h"

#include "host_log.h"

#include <IOKit/pwr_mgt/IOPMLib.h>
#include <QtGlobal>

namespace telvora::host {

namespace {

// Holds at most one assertion. Calls do not nest: enable, enable, disable leaves none held.
class DisplaySleepAssertion final : public DisplaySleepInhibitor {
public:
    ~DisplaySleepAssertion() override { disable(); }

    void enable() override
    {
        // A second assertion would overwrite the first one's ID, which could then no longer be
        // released.
        if (m_assertion != kIOPMNullAssertionID)
            return;
        if (IOPMAssertionCreateWithName(kIOPMAssertionTypePreventUserIdleDisplaySleep, kIOPMAssertionLevelOn,
                                        CFSTR("Telvora is playing live television"), &m_assertion)
            != kIOReturnSuccess) {
            // Marks that nothing is held, so a later enable tries again and disable releases
            // nothing.
            m_assertion = kIOPMNullAssertionID;
            qCWarning(lcHost, "Keep-awake unavailable: the display sleep assertion was refused");
        }
    }

    void disable() override
    {
        if (m_assertion == kIOPMNullAssertionID)
            return;
        IOPMAssertionRelease(m_assertion);
        // Without this, a second disable or the destructor would release the same ID again.
        m_assertion = kIOPMNullAssertionID;
    }

private:
    IOPMAssertionID m_assertion = kIOPMNullAssertionID;
};

} // namespace

// The D-Bus inhibitor's file defines this same function, so a build can contain only one of the
// two.
std::unique_ptr<DisplaySleepInhibitor> DisplaySleepInhibitor::createForPlatform()
{
    return std::make_unique<DisplaySleepAssertion>();
}

} // namespace telvora::host
