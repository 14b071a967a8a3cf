// Naming the processor for the system-information report.
#include "app/tform1.h"

QString TForm1::ProzessorTyp() { return {}; }

std::int8_t TForm1::ProzessorTest() { return 0; }
