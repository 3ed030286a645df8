// Table columns that appear from a window width on (small 640, medium 768, large
// 1024, extra large 1280 px).
export const FROM_SMALL = "hidden sm:table-cell";
export const FROM_MEDIUM = "hidden md:table-cell";
export const FROM_LARGE = "hidden lg:table-cell";
export const FROM_EXTRA_LARGE = "hidden xl:table-cell";
