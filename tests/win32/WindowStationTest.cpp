// Whether the launcher's windows can be seen: on the usual desktop, and on a
// window station of the test's own that has no visible desktop, as a
// service's. Run as the NT family and as Windows 98, which is never asked.
#include "win/WindowStation.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

bool IsNtFamily() {
    return (GetVersion() & 0x80000000) == 0;
}

// The process on a new window station for its lifetime, then back on its own.
class HiddenStation {
public:
    HiddenStation()
        : m_hOwn(GetProcessWindowStation()),
          m_hStation(CreateWindowStationA("WindowStationTest", 0, WINSTA_ALL_ACCESS, NULL)),
          m_bEntered(m_hStation && SetProcessWindowStation(m_hStation)) {}
    ~HiddenStation() {
        if (m_bEntered)
            SetProcessWindowStation(m_hOwn);
        if (m_hStation)
            CloseWindowStation(m_hStation);
    }
    bool Entered() const { return m_bEntered; }

private:
    HWINSTA m_hOwn;
    HWINSTA m_hStation;
    bool m_bEntered;
};

TEST(WindowStationIsVisible, TrueOnTheUsualDesktop) {
    EXPECT_TRUE(WindowStationIsVisible());
}

TEST(WindowStationIsVisible, FalseOnAStationWithoutVisibleDesktop) {
    bool visible;
    {
        HiddenStation hidden;
        ASSERT_TRUE(hidden.Entered()) << "error " << GetLastError();
        // What the system says of the station, as the launcher asks it.
        USEROBJECTFLAGS flags;
        ASSERT_TRUE(GetUserObjectInformationA(GetProcessWindowStation(), UOI_FLAGS, &flags,
                                              sizeof flags, NULL));
        EXPECT_EQ(flags.dwFlags & WSF_VISIBLE, 0u);
        visible = WindowStationIsVisible();
    }
    // Windows 95/98/Me have one desktop, always seen: they are not asked.
    EXPECT_EQ(visible, !IsNtFamily());
    EXPECT_TRUE(WindowStationIsVisible());
}

} // namespace
