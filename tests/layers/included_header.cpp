// Includes the one header the build names, for a layer's target: it compiles
// where the layer may see that header and fails where the header sits above.
#include INCLUDED_HEADER
