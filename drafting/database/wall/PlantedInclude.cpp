// A file compiled as a source of one layer of the drafting database that
// includes the header DV_PLANTED names: its own and a lower layer's headers
// compile; a higher layer's header, by name or by a path to it, and another
// layer's private header, by name or by path, do not.
#include DV_PLANTED
