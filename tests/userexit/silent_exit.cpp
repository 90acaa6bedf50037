// An installation's exit library that writes nothing: neither a line nor
// its error result.
extern "C" {
__attribute__((visibility("default"))) void qel_custom_update(int *) {}
__attribute__((visibility("default"))) void qel_custom_create(int *) {}
}
