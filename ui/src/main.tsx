import { createRoot } from "react-dom/client";
import { MainContextProvider } from "@/core/main-context";
import { AppFrame } from "@/frame/AppFrame";
import "./index.css";

createRoot(document.getElementById("root")!).render(
  <MainContextProvider>
    <AppFrame />
  </MainContextProvider>,
);
