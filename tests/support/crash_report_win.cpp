// Linked into every test program built for Windows: a fault that no handler takes (a read of
// memory that is not there, a stack overflow) is written to standard error and ends the program
// at once with a failing status, so that the test fails where it crashed instead of waiting on a
// debugger or a crash dialog.

#include <cstdio>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

LONG WINAPI ReportAndEnd(EXCEPTION_POINTERS *exception)
{
    const EXCEPTION_RECORD &record = *exception->ExceptionRecord;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test)
        std::fprintf(stderr, "%s.%s crashed: ", test->test_suite_name(), test->name());
    std::fprintf(stderr, "unhandled exception 0x%08lX at %p", record.ExceptionCode,
                 record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2)
        std::fprintf(stderr, " (%s of %p)", record.ExceptionInformation[0] == 0 ? "read" : "write",
                     reinterpret_cast<void *>(record.ExceptionInformation[1]));
    std::fputc('\n', stderr);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Installed before main, so that a fault in a test's static set-up is reported too.
const bool kInstalled = [] {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(ReportAndEnd);
    return true;
}();

} // namespace
