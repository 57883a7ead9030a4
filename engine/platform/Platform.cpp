// SDL is initialised per subsystem by the adapters in this folder.
