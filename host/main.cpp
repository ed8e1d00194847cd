/*
 * Hands the arguments to applicationMain and returns its exit status.
 */
#include "application_main.h"

int main(int argc, char **argv)
{
    return telvora::host::applicationMain(argc, argv);
}
