// The interface's line icons, drawn inline from their path data in a 24 × 24
// box: no fill, stroke in the current text colour, hidden from assistive
// technology. A name not in the table draws an empty box.
import type { CSSProperties, ReactElement } from "react";

type Shape = ReactElement;

const filled = { fill: "currentColor", stroke: "none" } as const;

const ICONS: Record<string, Shape[]> = {
  timer: [<circle key="a" cx="12" cy="12" r="9" />, <path key="b" d="M12 7.5V12l3 1.8" />],
  projects: [
    <path key="a" d="m12 3 9 4.5-9 4.5-9-4.5L12 3Z" />,
    <path key="b" d="m3 12 9 4.5 9-4.5" />,
    <path key="c" d="m3 16.5 9 4.5 9-4.5" />,
  ],
  reports: [
    <path key="a" d="M3 3v18h18" />,
    <rect key="b" x="7" y="11" width="3" height="6" rx="1" />,
    <rect key="c" x="12" y="7" width="3" height="10" rx="1" />,
    <rect key="d" x="17" y="4" width="3" height="13" rx="1" />,
  ],
  activity: [<path key="a" d="M22 12h-4l-3 8L9 4l-3 8H2" />],
  settings: [
    <path key="a" d="M4 7h16M4 12h16M4 17h16" />,
    <circle key="b" cx="9" cy="7" r="2.1" fill="var(--panel)" />,
    <circle key="c" cx="15" cy="12" r="2.1" fill="var(--panel)" />,
    <circle key="d" cx="9" cy="17" r="2.1" fill="var(--panel)" />,
  ],
  play: [<path key="a" d="M8 5.2v13.6L19 12 8 5.2Z" {...filled} />],
  stop: [<rect key="a" x="7" y="7" width="10" height="10" rx="2.4" {...filled} />],
  plus: [<path key="a" d="M12 5v14M5 12h14" />],
  edit: [
    <path key="a" d="M12 20h9" />,
    <path key="b" d="M16.5 3.5a2.12 2.12 0 0 1 3 3L7 19l-4 1 1-4 12.5-12.5Z" />,
  ],
  trash: [
    <path key="a" d="M3 6h18" />,
    <path key="b" d="M8 6V4h8v2" />,
    <path key="c" d="M6.5 6l1 13.5h9L17.5 6" />,
  ],
  resume: [<path key="a" d="M3 12a9 9 0 1 0 2.6-6.4L3 8" />, <path key="b" d="M3 3v5h5" />],
  chevronLeft: [<path key="a" d="m15 18-6-6 6-6" />],
  chevronRight: [<path key="a" d="m9 18 6-6-6-6" />],
  download: [
    <path key="a" d="M12 3v12" />,
    <path key="b" d="m7 10 5 5 5-5" />,
    <path key="c" d="M5 20h14" />,
  ],
  coffee: [
    <path key="a" d="M17 8h1.5a3.5 3.5 0 0 1 0 7H17" />,
    <path key="b" d="M3 8h14v8a4 4 0 0 1-4 4H7a4 4 0 0 1-4-4V8Z" />,
    <path key="c" d="M6.5 2.5v2M10 2.5v2M13.5 2.5v2" />,
  ],
  shield: [
    <path key="a" d="M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10Z" />,
    <path key="b" d="m9 12 2 2 4-4.5" />,
  ],
  eye: [
    <path key="a" d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7-10-7-10-7Z" />,
    <circle key="b" cx="12" cy="12" r="3" />,
  ],
  close: [<path key="a" d="M18 6 6 18M6 6l12 12" />],
  invoice: [
    <path key="a" d="M14 3H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V9l-6-6Z" />,
    <path key="b" d="M14 3v6h6" />,
    <path key="c" d="M8.5 13h7M8.5 17h7" />,
  ],
  timeline: [
    <rect key="a" x="3" y="4.5" width="10" height="3.2" rx="1.4" />,
    <rect key="b" x="8" y="10.4" width="12" height="3.2" rx="1.4" />,
    <rect key="c" x="4" y="16.3" width="8" height="3.2" rx="1.4" />,
  ],
  users: [
    <circle key="a" cx="9" cy="8" r="3.1" />,
    <path key="b" d="M3.6 20a5.4 5.4 0 0 1 10.8 0" />,
    <path key="c" d="M16 5.3a3.1 3.1 0 0 1 0 5.4" />,
    <path key="d" d="M17.4 14.4A5.4 5.4 0 0 1 20.4 20" />,
  ],
  flame: [
    <path
      key="a"
      d="M12 2.5c.6 3-1 4.5-2.4 6C8.2 10 7 11.6 7 14a5 5 0 0 0 10 0c0-1.5-.5-2.7-1.3-3.8-.4 1-1 1.6-1.9 2 .4-2.9-.4-6.6-1.8-9.7Z"
    />,
  ],
  target: [
    <circle key="a" cx="12" cy="12" r="9" />,
    <circle key="b" cx="12" cy="12" r="5.2" />,
    <circle key="c" cx="12" cy="12" r="1.6" {...filled} />,
  ],
  zap: [<path key="a" d="M13 2 4.5 13.5H11L9.6 22l8.9-11.5H12L13 2Z" />],
  minus: [<path key="a" d="M5 12h14" />],
  trophy: [
    <path key="a" d="M7 4h10v6a5 5 0 0 1-10 0V4Z" />,
    <path key="b" d="M7 5.5H4.5a0 0 0 0 0 0 0c0 2.8 1.2 4.5 2.9 5M17 5.5h2.5c0 2.8-1.2 4.5-2.9 5" />,
    <path key="c" d="M12 15v3.5" />,
    <path key="d" d="M8.5 21h7c0-1.6-1.2-2.5-3.5-2.5S8.5 19.4 8.5 21Z" />,
  ],
};

export type IconName = keyof typeof ICONS;
export const ICON_NAMES = Object.keys(ICONS);

export interface IconProps {
  name: string;
  size?: number;
  strokeWidth?: number;
  className?: string;
  style?: CSSProperties;
}

export function Icon({ name, size = 18, strokeWidth = 1.75, className, style }: IconProps) {
  const shapes = Object.prototype.hasOwnProperty.call(ICONS, name) ? ICONS[name] : [];
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      className={className}
      style={style}
    >
      {shapes}
    </svg>
  );
}
