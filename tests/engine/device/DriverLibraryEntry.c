/* Exports the name the device loader looks up; it is never called. */
void* CreateDeckLinkIteratorInstance_0004(void) {
    return 0;
}
