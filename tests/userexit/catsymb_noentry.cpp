// A "CATSYMB" that is a good shared library without the entry catsymb.
extern "C" __attribute__((visibility("default"))) int catsymb_version() {
  return 1;
}
