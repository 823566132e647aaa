// Preloaded into the command-line tool: the secure generator fails as it may when the system
// has no entropy source or no memory left.
extern "C" int RAND_bytes(unsigned char* /*buffer*/, int /*count*/) {
  return 0;
}

extern "C" int RAND_priv_bytes(unsigned char* /*buffer*/, int /*count*/) {
  return 0;
}
