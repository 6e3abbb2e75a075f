// Corvane Media Player: the program's main block.
#include "app/Unit1.h"
#include "platform/forms/Application.h"

using corvane::Application;

int main()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return Application->ExitCode();
}
