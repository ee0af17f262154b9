#pragma once
// PixelRatio: how many drawing-buffer pixels the browser's canvas gets per CSS pixel. It follows
// the device's ratio up to 2: a denser buffer shows a phone's player little more and costs every
// frame its fill. While the drawn frames come slower than 20 ms it steps down, a quarter at a
// time, towards 1.5, and steps back up once they are quick again.
//
// Frames are judged in windows of half a second (and at least a few frames): a window where most
// frames were slow steps down, one where hardly any was counts towards a step up. One long frame
// (a level being built) moves nothing, and a frame longer than a quarter of a second (a hidden
// page, a stall) is left out altogether. A step up needs several quick windows in a row; a step
// up that the frames cannot keep (a step down right after it) doubles that wait, so that the
// ratio does not flicker between two steps.
namespace Engine {

class PixelRatio {
public:
    static constexpr double MOST = 2.0;
    static constexpr double LEAST = 1.5;
    static constexpr double STEP = 0.25;
    static constexpr double SLOW_FRAME = 0.020;  // seconds
    static constexpr double WINDOW = 0.5;        // seconds of frames judged together
    static constexpr int WINDOW_FRAMES = 8;      // and at least this many of them
    static constexpr double IGNORED_FRAME = 0.25;
    static constexpr int FIRST_WAIT = 4;    // quick windows in a row before a step up
    static constexpr int LONGEST_WAIT = 64;
    static constexpr int TRIAL = 2;         // windows after a step up in which a step down undoes it

    // Counts a drawn frame of that length on a screen of that device ratio.
    void AddFrame(double seconds, double deviceRatio);
    // The buffer's pixels per CSS pixel on a screen of that device ratio.
    double For(double deviceRatio) const;
    // The quick windows in a row that the next step up waits for.
    int Wait() const { return wait; }

private:
    void Judge(double deviceRatio);
    int StepsDown(double deviceRatio) const;

    int down = 0;  // steps below the top
    double windowSeconds = 0.0;
    int windowFrames = 0;
    int slowFrames = 0;
    int quickWindows = 0;  // in a row
    int wait = FIRST_WAIT;
    int sinceStepUp = TRIAL;  // windows judged since the last step up
};

}  // namespace Engine
