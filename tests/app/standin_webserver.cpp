// Stands in for the web server program in tests: runs, whatever its arguments, until it
// is ended.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
