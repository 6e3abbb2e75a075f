// Corvane Media Player: the program's main block.
#include "app/Unit1.h"
#include "platform/forms/Application.h"

using corvane::Application;

int main(int argc, char* argv[])
{
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);
    Application->Run();
    return Application->ExitCode();
}
