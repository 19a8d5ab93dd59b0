#pragma once
// Every header of the program includes this first. The view library is
// built under DRAVELIN_VIEW_BUILD and reaches its frame and the application
// only through its host, so that the program and the embeddable control can
// both hold it: a view file that reads a header of the program, by any path,
// does not compile.
#ifdef DRAVELIN_VIEW_BUILD
#error "the view reaches its frame and the application only through VcViewHost"
#endif
