// The failure of a system call: its text, and the common causes a front end
// can put in words of its own.
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifndef _WIN32
// Several errno values share one cause: ENOENT and ENOTDIR both give NotFound, since either way
// the path leads nowhere. EIO, EISDIR and EFBIG pin the fallback, Other.
TEST(SystemError, CommonReasonsAreToldApartAndTheRestKeepTheSystemsText) {
    const struct {
        int number;
        SystemCause cause;
    } cases[] = {
        {ENOENT, SystemCause::NotFound},     {ENOTDIR, SystemCause::NotFound},
        {EACCES, SystemCause::NoPermission}, {EPERM, SystemCause::NoPermission},
        {EROFS, SystemCause::NoPermission},  {EBUSY, SystemCause::InUse},
        {ETXTBSY, SystemCause::InUse},       {ENOSPC, SystemCause::DiskFull},
        {EDQUOT, SystemCause::DiskFull},     {EIO, SystemCause::Other},
        {EISDIR, SystemCause::Other},        {EFBIG, SystemCause::Other},
    };
    for (const auto& c : cases) {
        // The table keeps numbers, not names, so a failure is traced by its number.
        SCOPED_TRACE(c.number);
        EXPECT_EQ(SystemCauseOf(c.number), c.cause);
    }
}
#else
TEST(SystemError, CommonReasonsAreToldApartAndTheRestKeepTheSystemsText) {
    const struct {
        DWORD number;
        SystemCause cause;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, SystemCause::NotFound},
        {ERROR_PATH_NOT_FOUND, SystemCause::NotFound},
        {ERROR_ACCESS_DENIED, SystemCause::NoPermission},
        {ERROR_WRITE_PROTECT, SystemCause::NoPermission},
        {ERROR_SHARING_VIOLATION, SystemCause::InUse},
        {ERROR_LOCK_VIOLATION, SystemCause::InUse},
        {ERROR_DISK_FULL, SystemCause::DiskFull},
        {ERROR_HANDLE_DISK_FULL, SystemCause::DiskFull},
        {ERROR_CRC, SystemCause::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The Windows codes are DWORD, which is unsigned, so they are cast to the int passed on.
        EXPECT_EQ(SystemCauseOf(static_cast<int>(c.number)), c.cause);
    }
}
#endif  // _WIN32

TEST(SystemError, TheTextNamesWhatFailedThePathAndTheReason) {
    // With an action given, the text reads action, path, colon, reason. The reason is compared
    // with SystemReason for the same number, not with fixed words, because the system's wording
    // varies.
    const Error written =
        SystemError(FailureKind::PageUnwritable, "cannot write", "/a/zel_index.html", ENOSPC);
    EXPECT_EQ(written.kind, FailureKind::PageUnwritable);
    EXPECT_EQ(written.path, "/a/zel_index.html");
    EXPECT_EQ(written.reason, SystemReason(ENOSPC));
    EXPECT_EQ(written.text, "cannot write /a/zel_index.html: " + SystemReason(ENOSPC));
    // Without an action the text starts at the path itself.
    const Error read = SystemError(FailureKind::PageUnreadable, "/a/b.html", EACCES);
    EXPECT_EQ(read.text, "/a/b.html: " + SystemReason(EACCES));
    EXPECT_FALSE(read.Empty());
    // A default-made Error is the empty one, so Empty() can tell no failure from one that was
    // filled in.
    EXPECT_TRUE(Error().Empty());
}

}  // namespace
