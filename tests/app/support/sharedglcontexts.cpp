// Linked into an offscreen test program whose cases load the web module: its main then shares
// OpenGL contexts as the program does, which Qt WebEngine needs.
extern "C" {
extern const bool mirelo_app_test_shares_gl_contexts;
const bool mirelo_app_test_shares_gl_contexts = true;
}
