// Windows makes no process by copying another.
#include "platform.h"

void OnFork(void (*)(), void (*)())
{
}
