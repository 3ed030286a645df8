// Views of this folder land here.
export {};
