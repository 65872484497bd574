/*
 * Hands the arguments to modMain::Main and returns its exit code.
 */
#include "app/modMain.h"

int main(int argc, char* argv[])
{
    return modMain::Main(argc, argv);
}
