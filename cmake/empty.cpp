// Lets an object library exist before its component has sources.
