#pragma once
// The commands of the test host, each in its own source file: argv holds the
// command's own arguments; the result is the process's exit code.

// dvhost load FILE: loads FILE through the model and prints
// "result=R documents=N entities=E box=X0 Y0 Z0 X1 Y1 Z1".
int LoadCommand(int argc, char** argv);
