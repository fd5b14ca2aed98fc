#pragma once

#include <QString>

namespace runtime {

// Starts a command line as a program, never through a shell.
class ProgramStart
{
public:
    virtual ~ProgramStart() = default;
    // windowStyle 2 asks for a minimized window that takes the focus.
    // Returns false if the program could not be started.
    virtual bool start(const QString &commandLine, int windowStyle) = 0;
};

// "start <link>" hands the link to the user's chosen application, as the system
// program of that name does on the original platform; any other command line runs
// its first word with the rest as arguments.
class SystemProgramStart final : public ProgramStart
{
public:
    bool start(const QString &commandLine, int windowStyle) override;
};

SystemProgramStart &systemProgramStart();

} // namespace runtime
