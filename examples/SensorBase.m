% Abstract handle class: abstract method signatures, static and protected
% methods, events with attributes, and constant properties.
classdef (Abstract) SensorBase < handle & pkg.mixin.Copyable
    properties (SetAccess = protected, GetAccess = public)
        Name = 'unnamed';
        Samples = zeros(0, 1);   % column of readings
    end

    properties (Constant, Hidden)
        MaxSamples = 1e4;
        Units = {'K', 'degC', ...
                 'degF'};
    end

    properties (Abstract)
        Kind
    end

    events (ListenAccess = public, NotifyAccess = protected)
        NewSample
        Overflow
    end

    methods (Abstract)
        value = read(obj)
        [lo, hi] = range(obj, units)
        calibrate(obj)
    end

    methods
        function obj = SensorBase(name)
            if nargin > 0 && ~isempty(name)
                obj.Name = name;
            end
        end

        function record(obj, value)
            obj.Samples(end + 1, 1) = value;
            notify(obj, 'NewSample');
            if numel(obj.Samples) > SensorBase.MaxSamples
                obj.Samples = obj.Samples(end - SensorBase.MaxSamples + 1:end);
                notify(obj, 'Overflow');
            end
        end

        function m = mean(obj)
            if isempty(obj.Samples), m = NaN; return, end
            m = sum(obj.Samples) / numel(obj.Samples);
        end
    end

    methods (Static)
        function tf = isValidName(name)
            tf = ischar(name) && ~isempty(regexp(name, '^[A-Za-z]\w*$', 'once'));
        end
    end

    methods (Access = protected)
        function cp = copyElement(obj)
            cp = copyElement@pkg.mixin.Copyable(obj);
            cp.Samples = [];
        end
    end
end
