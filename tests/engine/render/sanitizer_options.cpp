// The sanitizer runtime up to GCC 13 takes a dynamic TLS block that happens to start 16 bytes into
// a page for an old glibc layout and reads garbage for its bounds; the leak checker's tracer
// then dies at exit. Where that happens depends on allocation layout (the GL driver and the font
// libraries both use dynamic TLS here), so the interceptor is turned off for this binary.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
