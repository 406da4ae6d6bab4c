// The console and run-time routines the programs call. Before graphics start
// (and after they failed) they use the host's text mode; in graphics mode
// text goes in 8 x 8 cells onto the page on view.
#pragma once

#include <cstdint>

namespace pc {

void nosound();
const char* getenv(const char* name);

int kbhit();
int getch();

void gotoxy(int col, int row);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "%f" into a float and "%d" into a 16-bit int. Blanks and empty lines are
// skipped; a line that does not begin with a number, or a number that is out
// of the variable's range or not finite, leaves the variable unchanged. The
// rest of the line is discarded. Returns 1 when the variable was set.
int scanf(const char* format, float* value);
int scanf(const char* format, int16_t* value);

[[noreturn]] void exit(int status);

// The line parser behind scanf, on its own for tests and fuzzing.
bool parse_float(const char* line, float* value);
bool parse_int16(const char* line, int16_t* value);

}  // namespace pc
