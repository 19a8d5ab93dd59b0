#pragma once
// Every private header of the entities layer includes this first: only the
// layer's own sources (PNSTORE_OWNS_ENTITIES), the tests of it and of the layers
// above, and the fuzz targets over all layers read them; any other file
// that reads one, by any path, does not compile.
#if !defined(PNSTORE_OWNS_ENTITIES)
#error "a private header of the entities layer"
#endif
