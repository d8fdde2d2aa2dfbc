/* A library that holds nothing but the resources it is built with. */
int lumivor_version_fixture;
