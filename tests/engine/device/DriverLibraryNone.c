/* A library without the device loader's entry point. */
int mireloTestDriverVersion(void) {
    return 1;
}
