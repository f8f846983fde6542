/*
 * Checks that programs and documents are found only in the program folder given by the fixture.
 * ProgramPath drops a ".exe" suffix and puts the name in that folder, and ProgramFolderPath does
 * the same for relative names but leaves absolute paths unchanged. StartProgram and OpenDocument
 * return false for a missing target. SetShellHook takes over every shell call, getting the call's
 * kind and its resolved target, until an empty hook is set.
 */
#include "Shell.h"
#include "ProgramTest.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class Shell : public ProgramTest {};
} // namespace

TEST_F(Shell, ProgramsAndDocumentsAreLookedUpInTheProgramFolderOnly) {
    EXPECT_EQ(ProgramPath("Carvex.exe"), folder.path() + "Carvex");
    EXPECT_EQ(ProgramPath("Quillet"), folder.path() + "Quillet");
    EXPECT_EQ(ProgramFolderPath("Software Help.pdf"), folder.path() + "Software Help.pdf");
    EXPECT_EQ(ProgramFolderPath("/abs/x.pdf"), "/abs/x.pdf");

    // Missing programs are not started (and not searched for on PATH: "sh" exists there).
    EXPECT_FALSE(StartProgram("sh.exe"));
    // The document is not written into the folder, so opening it must fail.
    EXPECT_FALSE(OpenDocument("Software Help.pdf"));

    // A real program in the folder starts.
    folder.write("Carvex", "#!/bin/sh\nexit 0\n");
    // The script starts only with the owner's execute bit set.
    QFile::setPermissions(folder.path() + "Carvex", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(StartProgram("Carvex.exe"));
}

TEST_F(Shell, TheHookStandsInForTheShell) {
    std::vector<std::pair<ShellKind, QString>> calls;
    SetShellHook([&](ShellKind kind, const QString& target) {
        calls.emplace_back(kind, target);
        return true;
    });
    EXPECT_TRUE(StartProgram("Carvex.exe"));
    EXPECT_TRUE(OpenUrl("https://example.invalid/"));
    // The hook is cleared before the checks, so a failed assertion cannot leave it in place for
    // later tests.
    SetShellHook({});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, ShellKind::Program);
    // The hook receives the resolved path in the program folder, not the name as passed.
    EXPECT_EQ(calls[0].second, folder.path() + "Carvex");
    EXPECT_EQ(calls[1].first, ShellKind::Url);
}
