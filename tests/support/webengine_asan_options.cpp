// Built into the test programs that load Qt WebEngine, and only when they are built with
// AddressSanitizer. The engine's own code frees some of its objects with a sized delete whose
// size differs from the one it allocated (new-delete-type-mismatch, every stack inside
// libQt6WebEngineCore, seen when a page is destroyed). AddressSanitizer can suppress that report
// only by switching its check off, not by library, so it is off in these programs alone: every
// other test program keeps it, and these keep every other check. ASAN_OPTIONS is read after this
// and may set the flag again.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
