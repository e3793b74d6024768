classdef Ticker < handle
    % A timer-driven counter with callbacks bound to its own methods.
    properties (SetAccess = private)
        Count = 0
        Timer
    end
    properties
        OnTick = []
    end
    methods
        function obj = Ticker(period)
            if nargin < 1, period = 1; end
            obj.Timer = timer('Period', period, 'ExecutionMode', 'fixedRate', ...
                'TimerFcn', @obj.tick, 'StopFcn', @(t, e) obj.stopped(t, e));
        end
        function start(obj)
            start(obj.Timer);
        end
        function stop(obj)
            if isvalid(obj.Timer) && strcmp(obj.Timer.Running, 'on')
                stop(obj.Timer);
            end
        end
        function delete(obj)
            obj.stop();
            delete(obj.Timer);
        end
    end
    methods (Access = private)
        function tick(obj, ~, ~)
            obj.Count = obj.Count + 1;
            if isa(obj.OnTick, 'function_handle')
                obj.OnTick(obj.Count);
            end
        end
        function stopped(obj, ~, evt)
            fprintf('stopped after %d ticks (%s)\n', obj.Count, evt.Type);
        end
    end
end
